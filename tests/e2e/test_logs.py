"""The two logs across runs that do not end well: a run killed in the middle of its
frame loop, a run asked to stop by a signal, and logs that cannot be opened at all.

A killed run must leave every earlier run's lines as they were and the files still
appendable: the next run's lines start on a line of their own. A log that cannot be
opened is reported on standard error and the run goes on without it.

    python3 tests/e2e/test_logs.py KilledRunTest.test_sigkill_in_the_frame_loop_loses_no_earlier_line
"""

import os
import re
import shutil
import signal
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import KEY_BURST, Game, Xvfb, game_folder  # noqa: E402
from scene import HERO_START, STANDING  # noqa: E402
from test_game import ASCTIME, COUNTS_LINE, DEFAULT_ECHO, DEFAULT_INI, GameTest  # noqa: E402

XCHAR_LINES = ["XCHAR message queued", "XCHAR message caught"]

# Every line either log can hold in these runs.
KNOWN_LINE = re.compile("|".join([
    rf"Entry (START|END) {ASCTIME}",
    *(re.escape(line) for line in DEFAULT_ECHO + XCHAR_LINES + [COUNTS_LINE]),
    r"hero @ \(\d+,\d+\)",
    r"GameEngine::~GameEngine  Tormaly = 0x[0-9a-f]+ \|\| this = 0x[0-9a-f]+",
]))


class LogRunTest(GameTest):

    def assert_whole_known_lines(self, text, name):
        """`text` ends at a line end and every line is one the game writes."""
        self.assertTrue(text == "" or text.endswith("\n"), f"{name} ends inside a line: "
                        f"{text[-60:]!r}")
        for number, line in enumerate(text.split("\n")[:-1], start=1):
            self.assertRegex(line, rf"^({KNOWN_LINE.pattern})$", f"{name} line {number}")

    def full_run(self, display, folder, keys=()):
        with Game(self.config, display, folder=folder) as game:
            self.start_and_pass_key_wait(game)
            if keys:
                game.keys(*keys)
            self.escape(game)
            return game.started_at, game.ended_at


class KilledRunTest(LogRunTest):
    # Enough key presses for the killed run's main log to outgrow a stream buffer
    # (each key writes two lines of about 21 bytes), so some of them reach the file
    # while others are still buffered when the kill comes. An even number of bursts:
    # the hero, walked right and back once per burst, ends where it began.
    KEYS_BEFORE_KILL = 400
    BURSTS = 10

    def test_sigkill_in_the_frame_loop_loses_no_earlier_line(self):
        folder = game_folder(self.config, DEFAULT_INI)
        self.addCleanup(shutil.rmtree, folder, True)
        with Xvfb() as display:
            first = self.full_run(display, folder, ["x", "Right"])
            first_main = (folder / "tavo.log").read_text()
            first_error = (folder / "tavo_err.txt").read_text()
            self.assert_log_run(first_main, DEFAULT_ECHO + [COUNTS_LINE] + XCHAR_LINES, *first)

            with Game(self.config, display, folder=folder) as killed:
                self.start_and_pass_key_wait(killed)
                self.key_storm(killed)
                killed.keys("Left")
                # Still walking or just done: well inside the frame loop.
                killed.wait_for(self.field_check(self.sheets, (1, 2), STANDING["left"]), 10,
                                "the hero standing at (1, 2)")
                killed.signal(signal.SIGKILL)
                self.assertEqual(killed.wait_exit(5), -signal.SIGKILL)
            killed_main = (folder / "tavo.log").read_text()
            killed_error = (folder / "tavo_err.txt").read_text()

            third = self.full_run(display, folder, ["y"])

        main_log = (folder / "tavo.log").read_text()
        error_log = (folder / "tavo_err.txt").read_text()
        # Nothing of the first run changed.
        self.assertTrue(killed_main.startswith(first_main), "tavo.log lost first-run lines")
        self.assertTrue(killed_error.startswith(first_error), "tavo_err.txt lost first-run lines")
        # The killed run: its start line and the lines flushed before the kill, whole.
        killed_part = killed_main[len(first_main):]
        print(f"the killed run left {killed_part.count(chr(10))} whole lines in tavo.log")
        self.assertRegex(killed_part, rf"^Entry START {ASCTIME}\n")
        self.assertIn("\n".join(DEFAULT_ECHO + [COUNTS_LINE]) + "\n", killed_part)
        self.assertNotIn("Entry END", killed_part)
        self.assert_whole_known_lines(killed_main, "tavo.log after the kill")
        self.assert_whole_known_lines(killed_error, "tavo_err.txt after the kill")
        self.assertNotIn("hero @", killed_error[len(first_error):])
        # The third run appends after it as one whole run of its own.
        self.assertTrue(main_log.startswith(killed_main))
        self.assertTrue(error_log.startswith(killed_error))
        self.assert_log_run(main_log[len(killed_main):],
                            DEFAULT_ECHO + [COUNTS_LINE] + XCHAR_LINES, *third)
        self.assert_log_run(error_log[len(killed_error):], ["hero @ (2,2)"], *third)
        self.assert_whole_known_lines(main_log, "tavo.log")
        self.assert_whole_known_lines(error_log, "tavo_err.txt")


    def key_storm(self, game):
        """KEYS_BEFORE_KILL presses of "x", in bursts the keyboard buffer can hold.

        The x keys show nothing, so each burst ends with a step, right then left
        again: keys are taken in order, so once the hero stands at the step's end the
        game has taken the whole burst, and the next cannot overflow the buffer.
        """
        per_burst = self.KEYS_BEFORE_KILL // self.BURSTS
        self.assertLessEqual(per_burst + 1, KEY_BURST)
        cell = HERO_START
        for burst in range(self.BURSTS):
            key, direction, dx = ("Right", "right", 1) if burst % 2 == 0 else ("Left", "left", -1)
            cell = (cell[0] + dx, cell[1])
            game.keys(*["x"] * per_burst, key, delay_ms=2)
            game.wait_for(self.field_check(self.sheets, cell, STANDING[direction]), 10,
                          f"the hero at {cell} after burst {burst + 1} of {self.BURSTS}")
        self.assertEqual(cell, HERO_START)


class StopSignalTest(LogRunTest):
    """SIGTERM, SIGINT and SIGHUP end the run as Esc does, wherever it is: both logs
    get their whole run with its END line, and the status is 128 + the signal."""

    def stopped_run(self, signum, in_loop, hero_cell):
        """One run stopped by `signum` in the key wait or the frame loop; checks both logs."""
        with Xvfb() as display, Game(self.config, display, ini=DEFAULT_INI) as game:
            if in_loop:
                self.start_and_pass_key_wait(game)
                if hero_cell != (2, 2):
                    self.walk_and_wait(game, "Right", "right", hero_cell)
            else:
                game.start()
                game.wait_for(self.status_check(self.before_key()), 10,
                              "the map's status line: the key wait")
            game.signal(signum)
            status = game.wait_exit(10)
            # A negative status: the signal killed it instead.
            self.assertEqual(status, 128 + signum, game.stderr_text())
            self.assert_log_run(game.log("tavo.log"), DEFAULT_ECHO + [COUNTS_LINE],
                                game.started_at, game.ended_at)
            hero_line = f"hero @ ({hero_cell[0]},{hero_cell[1]})"
            self.assert_log_run(game.log("tavo_err.txt"), [hero_line],
                                game.started_at, game.ended_at)

    def test_sigterm_during_the_key_wait_ends_the_run_cleanly(self):
        self.stopped_run(signal.SIGTERM, in_loop=False, hero_cell=(2, 2))

    def test_sigterm_in_the_frame_loop_ends_the_run_cleanly(self):
        self.stopped_run(signal.SIGTERM, in_loop=True, hero_cell=(3, 2))

    def test_sigint_and_sighup_end_the_run_cleanly(self):
        for signum, in_loop in ((signal.SIGINT, False), (signal.SIGHUP, True)):
            with self.subTest(signal=signal.Signals(signum).name):
                self.stopped_run(signum, in_loop, hero_cell=(2, 2))


class RunResult:
    def __init__(self, stderr, folder, started, ended):
        self.stderr, self.folder, self.times = stderr, folder, (started, ended)

    def log(self, name):
        path = self.folder / name
        return path.read_text() if path.is_file() else None


class UnopenedLogTest(LogRunTest):
    """Each log in turn put out of reach; the run must go on and end with status 0."""

    MAIN_MESSAGE = "tavo.log file could not be opened\n"
    ERROR_MESSAGE = "tavo_err.txt file could not be opened\n"

    def run_with(self, prepare, user=None):
        """A whole run in a folder that `prepare(folder)` has set up, as `user` if given.

        Returns what it left: standard error, the two logs as text (None where no
        regular file is), the folder and the run's start and end times.
        """
        folder = game_folder(self.config, DEFAULT_INI)
        self.addCleanup(shutil.rmtree, folder, True)
        prepare(folder)
        with Xvfb() as display, Game(self.config, display, folder=folder, user=user) as game:
            self.start_and_pass_key_wait(game)
            game.keys("x")
            self.escape(game)
            left = RunResult(game.stderr_text(), folder, game.started_at, game.ended_at)
        return left

    def test_main_log_a_directory(self):
        run = self.run_with(lambda folder: (folder / "tavo.log").mkdir())
        self.assertEqual(run.stderr, self.MAIN_MESSAGE)
        self.assertEqual(list((run.folder / "tavo.log").iterdir()), [])
        self.assert_log_run(run.log("tavo_err.txt"), ["hero @ (2,2)"], *run.times)

    def test_main_log_in_a_folder_that_does_not_exist(self):
        run = self.run_with(
            lambda folder: (folder / "tavo.log").symlink_to(folder / "gone" / "tavo.log"))
        self.assertEqual(run.stderr, self.MAIN_MESSAGE)
        self.assertFalse((run.folder / "gone").exists())
        self.assert_log_run(run.log("tavo_err.txt"), ["hero @ (2,2)"], *run.times)

    def test_error_log_a_directory(self):
        run = self.run_with(lambda folder: (folder / "tavo_err.txt").mkdir())
        self.assertEqual(run.stderr, self.ERROR_MESSAGE)
        self.assertEqual(list((run.folder / "tavo_err.txt").iterdir()), [])
        self.assert_log_run(run.log("tavo.log"), DEFAULT_ECHO + [COUNTS_LINE] + XCHAR_LINES,
                            *run.times)

    def test_both_logs_read_only_files(self):
        earlier = "Entry START of an earlier run\n"

        def read_only_logs(folder):
            for name in ("tavo.log", "tavo_err.txt"):
                (folder / name).write_text(earlier)
                (folder / name).chmod(0o444)
            folder.chmod(0o755)  # readable by the unprivileged user below; no new files

        run = self.run_with(read_only_logs, self.unprivileged_user())
        self.assertEqual(run.stderr, self.MAIN_MESSAGE + self.ERROR_MESSAGE)
        for name in ("tavo.log", "tavo_err.txt"):
            self.assertEqual(run.log(name), earlier, name)

    @staticmethod
    def unprivileged_user():
        """`nobody` when the tests run as root, who may write anywhere; else the tester."""
        return "nobody" if os.geteuid() == 0 else None

if __name__ == "__main__":
    unittest.main(verbosity=2)
