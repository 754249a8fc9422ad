#!/usr/bin/env python3
"""Plays tavo in a virtual display and keeps pictures of it for people to look at.

Writes <out>/tavo.png (the window after a short walk) and <out>/walk.gif (the
walk, frame by frame at the pace it was captured). Uses the end-to-end test
harness: its own Xvfb, the game in a fresh folder, keys through xdotool.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from harness import Game, Xvfb  # noqa: E402

# A loop around the start cell, then a bump into the top edge of the map.
WALK = ["Right", "Right", "Down", "Down", "Left", "Left", "Left", "Up", "Up", "Up", "Up"]
STEP_SECONDS = 0.7  # a step's four phases take a little more than half a second


class Recorder:
    def __init__(self, game):
        self.game = game
        self.frames = []  # (time, picture)

    def capture(self):
        taken, picture = time.monotonic(), self.game.screenshot()
        if self.frames and self.frames[-1][1].data == picture.data:
            return  # nothing moved: the previous frame just stays longer
        self.frames.append((taken, picture))

    def capture_for(self, seconds, interval=0.06):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.capture()
            time.sleep(interval)

    def save_gif(self, path, work):
        args = ["convert", "-loop", "0"]
        for n, (taken, picture) in enumerate(self.frames):
            following = self.frames[n + 1][0] if n + 1 < len(self.frames) else taken + 1.0
            frame = picture.save(Path(work) / f"frame{n:03d}.ppm")
            args += ["-delay", str(max(2, round((following - taken) * 100))), str(frame)]
        args += ["-layers", "Optimize", str(path)]
        subprocess.run(args, check=True)


def field_visible(shot):
    # The field covers the screen from y = 32 down; before the key that is all
    # background, the colour still seen right of the status lines.
    background = shot.pixel(639, 20)
    coloured = sum(shot.pixel(x, 300) != background for x in range(0, 640, 4))
    return None if coloured > 80 else "no field yet"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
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
    ini_path = config.run_dir / "game.ini"
    ini = ini_path.read_text() if ini_path.is_file() else ""

    with Xvfb() as display, Game(config, display, ini=ini) as game:
        game.start()
        recorder = Recorder(game)
        recorder.capture_for(0.6)  # the status lines and the key wait
        game.keys("space")
        game.wait_for(field_visible, 10, "the field")
        recorder.capture_for(0.6)
        for key in WALK:
            game.keys(key)
            recorder.capture_for(STEP_SECONDS)
        recorder.capture_for(0.8)  # let the fps text settle on a fresh second
        screenshot = game.screenshot().save(out / "tavo.png")
        with tempfile.TemporaryDirectory(prefix="tavo-demo-") as work:
            recorder.save_gif(out / "walk.gif", work)
        game.keys("Escape")
        game.wait_exit(10)

    print(f"demo: screenshot {screenshot}")
    print(f"demo: walk       {out / 'walk.gif'} ({len(recorder.frames)} frames)")


if __name__ == "__main__":
    main()
