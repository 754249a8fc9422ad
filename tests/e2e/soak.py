"""Soak: the real game in a private X display under a long storm of key presses.

One run of tavo, driven for a given time by random bursts of letters, arrows,
W/A/S/D and Space, many of them faster than a step's animation (four phases of
just over 125 ms), while its resident memory (VmRSS) is sampled once a second.
Then Esc, and the run must have:

- stayed alive the whole time and ended with status 0;
- kept its resident memory flat after warm-up: the last sample at most
  --rss-bound KiB (default 1024) above the first sample after warm-up;
- kept the hero on the 20 x 14 map ("hero @ (x,y)" in tavo_err.txt);
- written an END line for every START line in both logs, and one pair of
  "XCHAR message" lines for every key press that is not a move.

    python3 tests/e2e/soak.py --seconds 90            # the test command's short run
    python3 tests/e2e/soak.py --seconds 1800 --json soak.json

Environment as for the other end-to-end tests (TAVO_EXE, TAVO_RUN_DIR, TAVO_GLYPHS).
Prints its figures; exits 1 with the reasons when a check fails.
"""

import argparse
import json
import random
import re
import signal
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import Config, Game, Xvfb, scaled  # noqa: E402

INI = "CharacterSet = npc.pcx\nCharacterSizeX = 16\nCharacterSizeY = 16\n"
COUNTS_LINE = "GameEngine::PseudoLoadGame counts = 1, 2, 1, 1"
MAP_W, MAP_H = 20, 14

MOVE_KEYS = ["Up", "Down", "Left", "Right", "w", "a", "s", "d"]
OTHER_KEYS = [chr(c) for c in range(ord("a"), ord("z") + 1) if chr(c) not in "wasd"] + ["space"]

# A step's animation lasts just over 4 x 125 ms; bursts come faster than that.
FASTEST_DELAY_MS, SLOWEST_DELAY_MS = 15, 140
LONGEST_BURST = 24
LONGEST_PAUSE = 0.6


class Storm:
    """Random bursts of keys: a run of one key repeated, or a mix of keys."""

    def __init__(self, seed):
        self.random = random.Random(seed)
        self.sent = {"moves": 0, "others": 0}

    def burst(self):
        r = self.random
        if r.random() < 0.3:
            keys = [r.choice(MOVE_KEYS + OTHER_KEYS)] * r.randint(2, LONGEST_BURST)
        else:
            keys = [r.choice(MOVE_KEYS if r.random() < 0.6 else OTHER_KEYS)
                    for _ in range(r.randint(1, LONGEST_BURST))]
        delay = r.randint(FASTEST_DELAY_MS, SLOWEST_DELAY_MS)
        return keys, delay

    def count(self, keys):
        for key in keys:
            self.sent["moves" if key in MOVE_KEYS else "others"] += 1

    def pause(self):
        return self.random.uniform(0, LONGEST_PAUSE)


class Sampler(threading.Thread):
    """VmRSS of the game once a second, from the storm's start until the end of `with`."""

    def __init__(self, game, began):
        super().__init__(daemon=True)
        self.game, self.began = game, began
        self.samples = []
        self.stop = threading.Event()

    def run(self):
        while True:
            self.take()
            if self.stop.wait(1.0):
                return

    def take(self):
        try:
            self.samples.append((round(time.monotonic() - self.began, 1), self.game.rss_kib()))
        except (FileNotFoundError, ProcessLookupError, RuntimeError):
            pass  # the game is gone; the storm loop reports that

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.join()
        self.take()  # the last sample, just before Esc
        return False


class Soak:
    def __init__(self, args):
        self.args = args
        self.config = Config().check()
        self.samples = []  # (seconds since the storm began, VmRSS KiB)
        self.problems = []
        self.figures = {}

    def run(self):
        storm = Storm(self.args.seed)
        with Xvfb() as display, Game(self.config, display, ini=INI) as game:
            game.start()
            time.sleep(scaled(0.5))
            game.keys("space")  # the map's key wait
            self.wait_for_world(game)
            began = time.monotonic()
            sampler = Sampler(game, began)
            with sampler:
                while time.monotonic() - began < self.args.seconds:
                    keys, delay = storm.burst()
                    game.keys(*keys, delay_ms=delay)
                    storm.count(keys)
                    self.require_alive(game)
                    time.sleep(storm.pause())
            self.samples = sampler.samples
            duration = time.monotonic() - began
            game.keys("Escape")
            status = game.wait_exit(10)
            main_log, error_log = game.log("tavo.log"), game.log("tavo_err.txt")
            self.figures.update(duration_s=round(duration, 1), exit_status=status,
                                keys_sent=sum(storm.sent.values()), **{
                                    f"keys_{kind}": n for kind, n in storm.sent.items()})
            self.check_exit(status)
            self.check_memory()
            self.check_logs(main_log, error_log, storm.sent["others"])
            game.failed = bool(self.problems)
        return not self.problems

    def wait_for_world(self, game):
        deadline = time.monotonic() + scaled(15)
        while COUNTS_LINE not in (game.log("tavo.log") or ""):
            self.require_alive(game)
            if time.monotonic() > deadline:
                raise AssertionError("the world was not built within 15 s of the key")
            time.sleep(0.1)

    def require_alive(self, game):
        if not game.running():
            raise AssertionError(f"tavo ended during the storm with status {game.proc.returncode}"
                                 f" after {len(self.samples)} samples")

    def check_exit(self, status):
        if status != 0:
            self.problems.append(f"exit status {status} after Esc")

    def check_memory(self):
        warm_up = min(60.0, max(10.0, 0.15 * self.args.seconds))
        after = [kib for at, kib in self.samples if at >= warm_up]
        if len(after) < 2:
            self.problems.append("too few memory samples after warm-up")
            return
        first, last = after[0], after[-1]
        self.figures.update(warm_up_s=warm_up, rss_start_kib=self.samples[0][1],
                            rss_after_warm_up_kib=first, rss_last_kib=last,
                            rss_max_kib=max(kib for _, kib in self.samples),
                            rss_growth_kib=last - first, rss_bound_kib=self.args.rss_bound,
                            samples=len(self.samples))
        if last - first >= self.args.rss_bound:
            self.problems.append(f"resident memory grew by {last - first} KiB after warm-up "
                                 f"({first} -> {last}); the bound is {self.args.rss_bound} KiB")

    def check_logs(self, main_log, error_log, other_keys):
        for name, text in (("tavo.log", main_log), ("tavo_err.txt", error_log)):
            order = re.findall(r"^Entry (START|END) ", text or "", re.M)
            if not order or order != ["START", "END"] * (len(order) // 2):
                self.problems.append(f"{name}: START and END lines out of pairs: {order}")
        hero = re.findall(r"^hero @ \((-?\d+),(-?\d+)\)$", error_log or "", re.M)
        if len(hero) != 1:
            self.problems.append(f"tavo_err.txt holds {len(hero)} hero lines")
        else:
            x, y = map(int, hero[0])
            self.figures["hero"] = [x, y]
            if not (0 <= x < MAP_W and 0 <= y < MAP_H):
                self.problems.append(f"the hero left the map: ({x},{y})")
        queued = (main_log or "").count("XCHAR message queued\n")
        caught = (main_log or "").count("XCHAR message caught\n")
        self.figures.update(xchar_queued=queued, xchar_caught=caught)
        if not queued == caught == other_keys:
            self.problems.append(f"{other_keys} keys that are not moves sent, {queued} queued, "
                                 f"{caught} caught")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=float, default=90, help="length of the storm")
    parser.add_argument("--seed", type=int, default=None, help="of the key storm (random)")
    parser.add_argument("--rss-bound", type=int, default=1024,
                        help="allowed growth in KiB after warm-up")
    parser.add_argument("--json", type=Path, help="also write the figures here")
    args = parser.parse_args()
    if args.seed is None:
        args.seed = random.SystemRandom().randrange(2**32)

    soak = Soak(args)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))  # let the harness stop its processes
    print(f"soak: {args.seconds:.0f} s of key storm, seed {args.seed}", flush=True)
    try:
        passed = soak.run()
    except AssertionError as failure:
        soak.problems.append(str(failure))
        passed = False
    soak.figures.update(seed=args.seed, passed=passed, problems=soak.problems)
    for key, value in soak.figures.items():
        print(f"  {key}: {value}")
    if soak.samples:
        print("  rss samples (s, KiB): " + " ".join(f"{at:.0f}:{kib}" for at, kib in
                                                  soak.samples[::max(1, len(soak.samples) // 20)]))
    if args.json:
        args.json.write_text(json.dumps(dict(soak.figures, rss_samples=soak.samples), indent=1))
    print("soak passed" if passed else "soak FAILED:\n  " + "\n  ".join(soak.problems))
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
