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

from harness import Game, Image, Xvfb  # noqa: E402

# A loop around the start cell, then a bump into the top edge of the map.
WALK = ["Right", "Right", "Down", "Down", "Left", "Left", "Left", "Up", "Up", "Up", "Up"]
STEP_SECONDS = 0.7  # a step's four phases take a little more than half a second


class Recorder:
    """Keeps the screens of a run as the frames of a GIF, each for as long as it showed.

    Frames go to files in `work` as they come (a long run would not fit in memory);
    with `half`, at the game's own 320x240 pixels (the window shows each of them 2x2):
    a quarter of the size. A frame the same as the one before only makes that one
    last longer, and frames closer than `interval` apart are left out."""

    def __init__(self, game, work, half=False, interval=0.06):
        self.game, self.work, self.half, self.interval = game, Path(work), half, interval
        self.frames = []  # (time, file)
        self.last = None  # the pixels of the last frame kept

    def capture(self):
        self.add(self.game.screenshot())

    def add(self, picture):
        """A screenshot just taken (by capture, or by whoever drives the game)."""
        now = time.monotonic()
        if self.frames and (picture.data == self.last or now - self.frames[-1][0] < self.interval):
            return
        self.last = picture.data
        if self.half:
            picture = halved(picture)
        self.frames.append((now, picture.save(self.work / f"frame{len(self.frames):04d}.ppm")))

    def capture_for(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.capture()
            time.sleep(self.interval)

    def save_gif(self, path):
        args = ["convert", "-loop", "0"]
        for n, (taken, frame) in enumerate(self.frames):
            following = self.frames[n + 1][0] if n + 1 < len(self.frames) else taken + 1.0
            args += ["-delay", str(max(2, round((following - taken) * 100))), str(frame)]
        args += ["-layers", "Optimize", str(path)]
        subprocess.run(args, check=True)


def halved(picture):
    """Every other pixel of every other row."""
    rows = []
    for y in range(0, picture.height, 2):
        row, half = picture.row(y), bytearray(picture.width // 2 * 3)
        for channel in range(3):
            half[channel::3] = row[channel::6]
        rows.append(bytes(half))
    return Image(picture.width // 2, picture.height // 2, b"".join(rows))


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

    with Xvfb() as display, Game(config, display, ini=ini) as game, \
            tempfile.TemporaryDirectory(prefix="tavo-demo-") as work:
        game.start()
        recorder = Recorder(game, work)
        recorder.capture_for(0.6)  # the status lines and the key wait
        game.keys("space")
        game.wait_for(field_visible, 10, "the field")
        recorder.capture_for(0.6)
        for key in WALK:
            game.keys(key)
            recorder.capture_for(STEP_SECONDS)
        recorder.capture_for(0.8)  # let the fps text settle on a fresh second
        screenshot = game.screenshot().save(out / "tavo.png")
        recorder.save_gif(out / "walk.gif")
        game.keys("Escape")
        game.wait_exit(10)

    print(f"demo: screenshot {screenshot}")
    print(f"demo: walk       {out / 'walk.gif'} ({len(recorder.frames)} frames)")


if __name__ == "__main__":
    main()
