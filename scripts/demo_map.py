#!/usr/bin/env python3
"""Plays a Tiled map in tavo in a virtual display and keeps pictures of it.

Writes <out>/<map name>.png (the window after a walk) and <out>/<map name>.gif
(the camera following the hero across the map), using the same recorder as
scripts/demo.py. scripts/demo.sh runs it for the sample village.

    scripts/demo_map.py maps/village.tmx [--out DIR] [--build-dir DIR]
"""

import argparse
import os
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "scripts"))
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from demo import STEP_SECONDS, Recorder, field_visible  # noqa: E402
from harness import Game, Xvfb  # noqa: E402

# Keys and how long to watch after each. The village's tour: east along the road
# to the sign and read it, a word with Bren the smith, then up the path, through
# the house door, a word with Ada inside, and out again.
READ = 1.6
TOURS = {
    "village": ([("Right", STEP_SECONDS)] * 11 + [("Down", STEP_SECONDS), ("space", READ),
                ("space", 0.4), ("Right", STEP_SECONDS), ("Up", STEP_SECONDS),
                ("space", READ), ("Return", READ), ("space", 0.4)]
                + [("Right", STEP_SECONDS)] * 2 + [("Up", STEP_SECONDS)] * 7
                + [("Up", 1.4), ("Left", STEP_SECONDS), ("Left", STEP_SECONDS),
                   ("Up", STEP_SECONDS), ("Left", STEP_SECONDS), ("space", READ), ("space", 0.4),
                   ("Down", STEP_SECONDS), ("Right", STEP_SECONDS), ("Right", STEP_SECONDS),
                   ("Down", 2.0)]),
}
WALK = [("Right", STEP_SECONDS)] * 9 + [("Down", STEP_SECONDS)] * 3


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("map", type=Path)
    parser.add_argument("--build-dir", default=str(ROOT / "build"))
    parser.add_argument("--out", default=str(ROOT / "build" / "demo"))
    args = parser.parse_args()
    build = Path(args.build_dir).resolve()
    os.environ.setdefault("TAVO_EXE", str(build / "tavo"))
    os.environ.setdefault("TAVO_RUN_DIR", str(build / "run"))
    os.environ.setdefault("TAVO_GLYPHS", str(build / "tests" / "e2e" / "tavo_glyphs"))
    from harness import Config
    config = Config()
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    name = args.map.stem
    with Xvfb() as display, Game(config, display, args=["--map", args.map.resolve()]) as game:
        game.start()
        recorder = Recorder(game)
        recorder.capture_for(0.6)
        game.keys("space")
        game.wait_for(field_visible, 10, "the map")
        recorder.capture_for(0.6)
        for key, seconds in TOURS.get(name, WALK):
            game.keys(key)
            recorder.capture_for(seconds)
        recorder.capture_for(0.8)
        screenshot = game.screenshot().save(out / f"{name}.png")
        with tempfile.TemporaryDirectory(prefix="tavo-demo-") as work:
            recorder.save_gif(out / f"{name}.gif", work)
        game.keys("Escape")
        game.wait_exit(10)
    print(f"demo: screenshot {screenshot}")
    print(f"demo: walk       {out / (name + '.gif')} ({len(recorder.frames)} frames)")


if __name__ == "__main__":
    main()
