"""End-to-end tests: the real tavo in a private X display, checked from the screen and the logs.

Run one with CTest (`ctest --test-dir build -R e2e.map_edge`) or directly:
    python3 tests/e2e/test_game.py WalkTest.test_arrow_step_animates_and_a_key_during_it_is_refused
"""

import os
import re
import select
import shutil
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import (Config, Font, Game, Palette, Xvfb, describe, game_folder,  # noqa: E402
                     scaled)
import scene  # noqa: E402
from scene import FIELD_TOP, FPS_X, HERO_START, STANDING, STEP  # noqa: E402

DEFAULT_INI = "CharacterSet = npc.pcx\nCharacterSizeX = 16\nCharacterSizeY = 16\n"
DEFAULT_ECHO = ["CharacterSet = npc.pcx", "CharacterSizeX = 16", "CharacterSizeY = 16"]
COUNTS_LINE = "GameEngine::PseudoLoadGame counts = 1, 2, 1, 1"

# asctime's form: "Tue Dec 15 11:20:21 2026" (day of month padded with a blank).
ASCTIME = r"[A-Z][a-z]{2} [A-Z][a-z]{2} [ \d]\d \d\d:\d\d:\d\d \d{4}"

# A step's four phases last more than 125 ms each.
STEP_AT_LEAST = 4 * 0.125


class GameTest(unittest.TestCase):
    """Shared set-up: where the game is, its palette and font, its colours and texts."""

    @classmethod
    def setUpClass(cls):
        cls.config = Config().check()
        cls.palette = Palette(cls.config.run_dir / "colorpal.pcx")
        cls.font = Font(cls.config.glyphs)
        p = cls.palette
        cls.yellow, cls.white = p.colour(255, 255, 0), p.colour(255, 255, 255)
        cls.red, cls.salmon = p.colour(255, 0, 0), p.colour(255, 100, 100)
        cls.background = p.rgb(0)

    def setUp(self):
        self.sheets = scene.Sheets(self.config.run_dir, self.palette)

    # --- what the screen shows at each point of a run

    def before_key(self):
        """Texts on the screen while the map waits for its key."""
        return [(0, scene.status_y(0), "Allegro Initialized", self.yellow),
                (0, scene.status_y(1), "Map::Map(int,int,Tile) called", self.yellow)]

    def after_key(self, sprite_file="npc.pcx"):
        return self.before_key() + [
            (0, scene.status_y(2), 'GFXSet::loadfile "tilepal.pcx" loaded', self.white),
            (0, scene.status_y(3), f'GFXSet::loadfile "{sprite_file}" loaded', self.white),
            (0, scene.status_y(0), "GameEngine Initialized", self.yellow),
        ]

    def status_check(self, texts):
        """A check of the status area left of the fps text."""
        expected = scene.status_area(self.font, self.palette, texts)

        def check(shot):
            problem = describe(expected.mismatches(shot))
            if problem:
                return f"status lines {self.read_status(shot)}: {problem}"
            return None
        return check

    def read_status(self, shot):
        return [self.font.read(shot, 0, scene.status_y(line), 38, colour, self.background)
                for line, colour in ((0, self.yellow), (1, self.yellow), (2, self.white))]

    def field_check(self, sheets, hero_cell, frame, offset=(0, 0)):
        expected = scene.field(sheets, hero_cell, frame, offset)

        def check(shot):
            problem = describe(expected.mismatches(shot, 0, FIELD_TOP))
            return f"field (hero at {hero_cell}, frame {frame}): {problem}" if problem else None
        return check

    @staticmethod
    def all_of(*checks):
        def check(shot):
            for one in checks:
                problem = one(shot)
                if problem:
                    return problem
            return None
        return check

    def read_fps(self, shot):
        cells = (scene.SCREEN_W - FPS_X) // 8
        return self.font.read(shot, FPS_X, 0, cells, self.salmon, self.background)

    # --- steps every run takes

    def start_and_pass_key_wait(self, game, sheets=None, sprite_file="npc.pcx"):
        """Starts the game, checks the key wait, presses a key, waits for the field."""
        game.start()
        blank = scene.blank_below(self.palette, FIELD_TOP)
        game.wait_for(self.all_of(
            self.status_check(self.before_key()),
            lambda shot: describe(blank.mismatches(shot, 0, FIELD_TOP)),
        ), 10, "the first two status lines on an otherwise empty screen")
        game.keys("space")
        return game.wait_for(self.all_of(
            self.status_check(self.after_key(sprite_file)),
            self.field_check(sheets or self.sheets, HERO_START, STANDING["down"]),
        ), 10, "the status lines and the field with the hero standing at (2, 2)")

    def walk_and_wait(self, game, key, direction, to_cell, sheets=None):
        game.keys(key)
        game.wait_for(self.field_check(sheets or self.sheets, to_cell, STANDING[direction]),
                      5, f"the hero standing at {to_cell} facing {direction}")

    def escape(self, game):
        game.keys("Escape")
        self.assertEqual(game.wait_exit(5), 0, game.stderr_text())

    def assert_log_run(self, text, run_lines, started, ended):
        """`text` is one run: START with its time, exactly `run_lines`, END with its time."""
        lines = text.split("\n")
        self.assertEqual(lines[-1], "", "the log does not end with a line end")
        self.assertRegex(lines[0], rf"^Entry START {ASCTIME}$")
        self.assertRegex(lines[-2], rf"^Entry END {ASCTIME}$")
        self.assertEqual(lines[1:-2], run_lines)
        start = time.mktime(time.strptime(lines[0][len("Entry START "):], "%a %b %d %H:%M:%S %Y"))
        end = time.mktime(time.strptime(lines[-2][len("Entry END "):], "%a %b %d %H:%M:%S %Y"))
        self.assertTrue(int(started) - 1 <= start <= end <= ended + 1,
                        f"run from {started:.0f} to {ended:.0f}, logged {start:.0f} to {end:.0f}")


class StartUpTest(GameTest):
    def test_status_lines_key_wait_field_and_fps_text(self):
        with Xvfb() as display, Game(self.config, display, ini=DEFAULT_INI) as game:
            game.start()
            blank = scene.blank_below(self.palette, FIELD_TOP)
            waiting = self.all_of(
                self.status_check(self.before_key()),
                lambda shot: describe(blank.mismatches(shot, 0, FIELD_TOP)),
                lambda shot: None if self.read_fps(shot).strip() == "" else "text at (480, 0)")
            game.wait_for(waiting, 10, "the first two status lines on an otherwise empty screen")
            # The map waits for a key: nothing more appears while none comes.
            time.sleep(0.5)
            self.assertIsNone(waiting(game.screenshot()), "the screen changed without a key")

            early_fps_texts = []
            key_sent = time.monotonic()

            def note_fps_text(shot):
                if time.monotonic() - key_sent < 0.9:
                    early_fps_texts.append(self.read_fps(shot))
                return None
            game.keys("space")
            game.wait_for(self.all_of(
                note_fps_text,
                self.status_check(self.after_key()),
                self.field_check(self.sheets, HERO_START, STANDING["down"]),
            ), 10, "the status lines and the field with the hero standing at (2, 2)")

            # "fps:%3d II sec:%3d", drawn over the previous text without clearing it:
            # when the frame count drops from four digits to three, the old text's
            # last character stays behind, so the seconds are read as exactly 3 cells.
            fps = re.compile(r"^fps: *(\d+) II sec:([ \d]{2}\d)")
            readings = []

            def fps_shown(shot):
                text = self.read_fps(shot)
                match = fps.match(text)
                if not match:
                    return f"fps text reads {text!r}"
                readings.append((int(match.group(1)), int(match.group(2))))
                return None
            game.wait_for(fps_shown, 5, "the frames-per-second text in salmon at (480, 0)")
            self.assertGreaterEqual(time.monotonic() - key_sent, 0.9,
                                    "fps text shown before a second had passed")
            first_frames, first_second = readings[-1]
            self.assertGreater(first_frames, 0)
            self.assertGreaterEqual(first_second, 1)
            game.wait_for(lambda shot: fps_shown(shot) or (
                None if readings[-1][1] > first_second else f"still sec {readings[-1][1]}"),
                5, "the seconds count going up")
            for text in early_fps_texts:
                self.assertEqual(text.strip(), "", "fps text within the first second")
            self.escape(game)


class StepWatch:
    """What the screen showed during one step, and when both keys were in."""

    def __init__(self, target, typing):
        self.target = target
        self.typing = typing  # the xdotool sending both keys
        self.shown = []  # (time, the pictures one screenshot showed)
        self.shown_after_keys = None  # the first pictures seen once both keys were in

    def unseen_phases(self, last):
        """{phase: (seconds between the screenshots around it)} for phases 1..last not seen."""
        seen = {n for _, group in self.shown for n in group}
        unseen = {}
        for phase in sorted(set(range(1, last + 1)) - seen):
            before = max(at for at, group in self.shown if max(group) < phase)
            after = min(at for at, group in self.shown if min(group) > phase)
            unseen[phase] = after - before
        return unseen


class WalkTest(GameTest):
    # Each phase lasts more than 125 ms, but on a busy machine the library's painting
    # thread and the screenshots can both come late and miss one. A step that shows
    # every phase is taken up to this many times, right and left by turns, so that
    # each starts facing another way and its first picture differs from the one
    # before it; a phase the game skips fails them all.
    STEP_ATTEMPTS = 10

    def test_arrow_step_animates_and_a_key_during_it_is_refused(self):
        with Xvfb() as display, Game(self.config, display, ini=DEFAULT_INI) as game:
            self.start_and_pass_key_wait(game)
            cell, facing = HERO_START, "down"
            for attempt in range(1, self.STEP_ATTEMPTS + 1):
                way = "right" if attempt % 2 else "left"
                watch = self.step_with_a_second_key(game, cell, facing, way)
                cell, facing = watch.target, way
                unseen = watch.unseen_phases(5)
                print(f"step {attempt}: {len(watch.shown)} screenshots; phases not seen, with "
                      f"the seconds between the screenshots around them: {unseen}")
                if not unseen:
                    break
            else:
                self.fail(f"none of {self.STEP_ATTEMPTS} steps showed every phase")
            self.escape(game)
            # Esc came after every second key: had one started a step, the hero would
            # stand a cell further that way.
            self.assertEqual(self.run_lines(game.log("tavo_err.txt")),
                             [f"hero @ ({cell[0]},{cell[1]})"])

    def step_with_a_second_key(self, game, start, facing, way):
        """One step `way` from `start`, watched on the screen, with a second press of
        the same arrow during it, which must be refused."""
        step = STEP[way]
        target = (start[0] + step[0], start[1] + step[1])
        # The step's pictures in order: the old cell (still facing as before), then the
        # start and the three phases sliding over from the old cell, then the end.
        phases = [(start, STANDING[facing], (0, 0))] + [
            (target, STANDING[way] + frame_delta, (-pixels * step[0], 0))
            for pixels, frame_delta in ((16, 0), (12, -1), (8, 0), (4, 1), (0, 0))]
        pictures = [scene.field(self.sheets, cell, frame, offset) for cell, frame, offset in phases]
        row_top = scene.cell_on_screen(0, start[1])[1]
        band = (row_top, scene.SCALE * scene.CELL)  # only the hero's rows: quick to take

        def explain(shot):
            # The window is painted a few rows at a time, so a screenshot can hold
            # the top of one picture and the bottom of the next. The hero's rows
            # must be one picture of the step, or two neighbours half painted over.
            rows = []
            for y in range(row_top, row_top + band[1]):
                matching = {n for n, picture in enumerate(pictures)
                            if picture.row_matches(shot, y - FIELD_TOP, 0, FIELD_TOP - row_top)}
                if not matching:
                    self.fail(f"screen row {y} matches no picture of the step")
                rows.append(matching)
            for group in [(n,) for n in range(len(pictures))] + [
                    (n, n + 1) for n in range(len(pictures) - 1)]:
                if all(row & set(group) for row in rows):
                    return group
            self.fail("the hero's rows mix pictures that do not follow each other")

        def step_ended(shot):
            group = explain(shot)
            watch.shown.append((time.monotonic(), group))
            if watch.shown_after_keys is None and watch.typing.poll() is not None:
                watch.shown_after_keys = group
            return None if group == (len(pictures) - 1,) else f"showing {group}"

        key_sent = time.monotonic()
        # One xdotool for both keys: a second process could start too late on a busy
        # machine. It ends once both are in the X server; watched from the start.
        key = way.capitalize()
        watch = StepWatch(target, game.keys(key, key, delay_ms=60, wait=False))
        game.wait_for(step_ended, 5, f"the end of the step to {target}", rows=band)
        self.assertEqual(watch.typing.wait(scaled(10)), 0)
        self.assertGreaterEqual(time.monotonic() - key_sent, STEP_AT_LEAST,
                                "the step ended before its four phases could pass")
        # Both keys were in while the step still showed: the second came during the step,
        # whatever the load (else whether it should be refused cannot be told).
        self.assertIsNotNone(watch.shown_after_keys,
                             "the step's end showed before the second key was in")
        self.assertLess(max(watch.shown_after_keys), len(pictures) - 1,
                        "the step's end showed before the second key was in")
        order = [group for _, group in watch.shown]
        self.assertEqual(order, sorted(order), "the step's pictures went backwards")
        game.wait_for(self.field_check(self.sheets, target, STANDING[way]), 5,
                      f"the whole field with the hero standing at {target}")
        # Long enough for a refused key's step to have shown if it had been taken; the
        # error log's hero line at the end is the check that holds under any load.
        time.sleep(STEP_AT_LEAST + 0.3)
        game.wait_for(self.field_check(self.sheets, target, STANDING[way]), 1,
                      f"the hero still at {target}")
        return watch

    def test_map_edge_refuses_the_step_and_turns_the_hero(self):
        with Xvfb() as display, Game(self.config, display, ini=DEFAULT_INI) as game:
            self.start_and_pass_key_wait(game)
            self.walk_and_wait(game, "w", "up", (2, 1))
            self.walk_and_wait(game, "w", "up", (2, 0))
            self.walk_and_wait(game, "a", "left", (1, 0))
            self.walk_and_wait(game, "a", "left", (0, 0))
            self.walk_and_wait(game, "w", "up", (0, 0))      # off the top: turns only
            self.walk_and_wait(game, "a", "left", (0, 0))    # off the left side
            self.escape(game)
            self.assertEqual(self.run_lines(game.log("tavo_err.txt")), ["hero @ (0,0)"])

    @staticmethod
    def run_lines(text):
        return text.split("\n")[1:-2]


class TallHeroTest(GameTest):
    def test_tall_frames_reach_into_the_cell_above_and_clip_at_the_top(self):
        ini = "CharacterSizeY = 32\nCharacterSet = npc_tall.pcx\n"
        tall = scene.Sheets(self.config.run_dir, self.palette, "npc_tall.pcx", 16, 32)
        with Xvfb() as display, Game(self.config, display, ini=ini) as game:
            self.start_and_pass_key_wait(game, tall, "npc_tall.pcx")
            self.walk_and_wait(game, "Up", "up", (2, 1), tall)
            # On the top row the head lies above the field and is cut off there:
            # the status lines above the field stay as they were.
            self.walk_and_wait(game, "Up", "up", (2, 0), tall)
            game.wait_for(self.status_check(self.after_key("npc_tall.pcx")), 1,
                          "the status lines untouched by the hero's head")
            self.escape(game)
            log = game.log("tavo.log").split("\n")
            self.assertEqual(log[1:4], ["CharacterSizeY = 32", "CharacterSet = npc_tall.pcx",
                                        COUNTS_LINE])


class LogTest(GameTest):
    def test_two_runs_append_their_exact_lines(self):
        folder = game_folder(self.config, DEFAULT_INI)
        with Xvfb() as display:
            runs = []
            for keys, cell, xchars in ((["space", "space", "Right"], (3, 2), 2),
                                       (["Left"], (1, 2), 0)):
                with Game(self.config, display, folder=folder) as game:
                    self.start_and_pass_key_wait(game)
                    game.keys(*keys)
                    game.wait_for(self.field_check(self.sheets, cell, STANDING[
                        "right" if cell[0] > 2 else "left"]), 5, f"the hero at {cell}")
                    self.escape(game)
                    runs.append((game.started_at, game.ended_at, cell, xchars))
        main_log = (folder / "tavo.log").read_text()
        error_log = (folder / "tavo_err.txt").read_text()
        shutil.rmtree(folder)

        main_runs = self.split_runs(main_log)
        error_runs = self.split_runs(error_log)
        self.assertEqual(len(main_runs), 2, main_log)
        self.assertEqual(len(error_runs), 2, error_log)
        for (started, ended, cell, xchars), main, error in zip(runs, main_runs, error_runs):
            self.assert_log_run(main, DEFAULT_ECHO + [COUNTS_LINE] +
                                ["XCHAR message queued", "XCHAR message caught"] * xchars,
                                started, ended)
            self.assert_log_run(error, [f"hero @ ({cell[0]},{cell[1]})"], started, ended)

    @staticmethod
    def split_runs(text):
        """The log cut before each START line (nothing may come before the first)."""
        starts = [m.start() for m in re.finditer(r"^Entry START ", text, re.M)]
        if not starts or starts[0] != 0:
            return [text]
        return [text[a:b] for a, b in zip(starts, starts[1:] + [len(text)])]


class ShutdownTest(GameTest):
    def test_escape_shows_its_texts_then_ends_with_status_0(self):
        # The window closes within milliseconds of Esc. To see what the game draws
        # on its way out, the error log is a pipe that the test fills up: the
        # game's first flushed error-log line after Esc ("hero @ ...", written while
        # the engine is torn down, before the library shuts down) then blocks until
        # the test reads the pipe, and the window stays up meanwhile.
        folder = game_folder(self.config, DEFAULT_INI)
        self.addCleanup(shutil.rmtree, folder, True)
        pipe = folder / "tavo_err.txt"
        os.mkfifo(pipe)
        reader = os.open(pipe, os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, reader)
        with Xvfb() as display, Game(self.config, display, folder=folder) as game:
            self.start_and_pass_key_wait(game)
            before = self.drain(reader)
            filler = self.fill(pipe)
            game.keys("Escape")
            texts = self.after_key() + [
                (0, scene.status_y(0), "Escape Key pressed!", self.red),
                (10, scene.status_y(1), "GameEngine Loop Ended", self.yellow)]
            game.wait_for(self.all_of(
                self.status_check(texts),
                self.field_check(self.sheets, HERO_START, STANDING["down"]),
            ), 5, "the Esc and loop-ended texts over the status lines")
            self.assertTrue(game.running(), "the game did not wait for its error log")
            after = self.read_until_closed(reader)
            self.assertEqual(game.wait_exit(5), 0, game.stderr_text())
        self.assertEqual(after[:filler], b"#" * filler)
        error_log = before + after[filler:]
        self.assertRegex(error_log.decode(),
                         rf"^Entry START {ASCTIME}\nhero @ \(2,2\)\nEntry END {ASCTIME}\n$")

    @staticmethod
    def drain(fd):
        data = b""
        while True:
            try:
                chunk = os.read(fd, 65536)
            except BlockingIOError:
                return data
            if not chunk:
                return data
            data += chunk

    @staticmethod
    def fill(pipe):
        """Fills the pipe to the last byte; returns how many bytes that took."""
        writer = os.open(pipe, os.O_WRONLY | os.O_NONBLOCK)
        written = 0
        try:
            for size in (4096, 1):
                while True:
                    try:
                        written += os.write(writer, b"#" * size)
                    except BlockingIOError:
                        break
        finally:
            os.close(writer)
        return written

    @staticmethod
    def read_until_closed(fd):
        data = b""
        deadline = time.monotonic() + scaled(10)
        while time.monotonic() < deadline:
            if select.select([fd], [], [], 0.1)[0]:
                try:
                    chunk = os.read(fd, 65536)
                except BlockingIOError:
                    continue
                if not chunk:
                    return data
                data += chunk
        raise AssertionError(f"the error log pipe stayed open; read {len(data)} bytes")


class NoDisplayTest(GameTest):
    def test_without_display_exits_1_without_crash(self):
        with Game(self.config, None, ini=DEFAULT_INI) as game:
            game.start()
            status = game.wait_exit(10)
            self.assertGreaterEqual(status, 0, f"killed by signal {-status}")
            self.assertEqual(status, 1)
            self.assertIn("Unable to set any graphic mode", game.stderr_text())
            for name in ("tavo.log", "tavo_err.txt"):
                self.assertRegex(game.log(name), rf"^Entry START {ASCTIME}\n$", name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
