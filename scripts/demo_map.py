#!/usr/bin/env python3
"""Plays a Tiled map in tavo in a virtual display and keeps pictures of it.

Writes <out>/<map name>.png (the window after a walk) and <out>/<map name>.gif
(the camera following the hero across the map, at the game's own 320x240 pixels:
a long walk at the window's size outgrows what ImageMagick may hold), using the
same recorder as scripts/demo.py. scripts/demo.sh runs it for the sample village.

With --story, plays the sample village's story instead, as the end-to-end test
does (tests/e2e/sample_story.py: each step seen to end, each box read, a moment
to read it), and writes <out>/story.gif at the game's own 320x240 pixels.

    scripts/demo_map.py maps/village.tmx [--story] [--out DIR] [--build-dir DIR]
"""

import argparse
import os
import sys
import shutil
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "scripts"))
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from demo import STEP_SECONDS, Recorder, field_visible  # noqa: E402
from harness import Game, Xvfb  # noqa: E402

# Keys and how long to watch after each. The village's tour: east along the road
# to the sign and read it, a word with Bren the smith, then up the path to the
# house door, round to the garden's fence and along it to the gate, which is locked
# (the story, recorded by --story, opens it).
READ = 1.6
TOURS = {
    "village": ([("Right", STEP_SECONDS)] * 11 + [("Down", STEP_SECONDS), ("space", READ),
                ("space", 0.4), ("Right", STEP_SECONDS), ("Up", STEP_SECONDS),
                ("space", READ), ("Return", READ), ("space", 0.4)]
                + [("Right", STEP_SECONDS)] * 2 + [("Up", STEP_SECONDS)] * 7
                + [("Right", STEP_SECONDS)] * 6 + [("Down", STEP_SECONDS)] * 3
                + [("Right", STEP_SECONDS)] * 3
                + [("Right", STEP_SECONDS + READ), ("space", 0.4), ("Down", 2.0)]),
}
WALK = [("Right", STEP_SECONDS)] * 9 + [("Down", STEP_SECONDS)] * 3


def record_story(config, map_path, out):
    """The sample story played through, as story.gif in `out`."""
    import sample_story
    from harness import Font, Palette
    from mapwalker import MapWalker
    palette = Palette(config.run_dir / "colorpal.pcx")
    font = Font(config.glyphs)
    ini = "CharacterSet = npc.pcx\nCharacterSizeX = 16\nCharacterSizeY = 16\n"
    with Xvfb() as display, \
            Game(config, display, ini=ini, args=["--map", "maps/" + map_path.name]) as game, \
            tempfile.TemporaryDirectory(prefix="tavo-demo-") as work:
        shutil.copytree(map_path.parent, game.folder / "maps")
        game.start()
        recorder = Recorder(game, work, half=True)
        recorder.capture_for(0.6)
        game.keys("space")
        game.wait_for(field_visible, 10, "the map")
        walker = MapWalker(game, game.folder / "maps", palette, font, work, seen=recorder.add)
        sample_story.play(walker, linger=lambda: recorder.capture_for(READ))
        sample_story.wait_for_log(game, sample_story.LAST_LINE, 10)
        recorder.capture_for(1.5)
        recorder.save_gif(out / "story.gif")
        game.keys("Escape")
        game.wait_exit(10)
    print(f"demo: story      {out / 'story.gif'} ({len(recorder.frames)} frames)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("map", type=Path)
    parser.add_argument("--story", action="store_true",
                        help="play the sample story (maps/village.tmx) into story.gif")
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
    if args.story:
        record_story(config, args.map.resolve(), out)
        return
    name = args.map.stem
    with Xvfb() as display, Game(config, display, args=["--map", args.map.resolve()]) as game, \
            tempfile.TemporaryDirectory(prefix="tavo-demo-") as work:
        game.start()
        recorder = Recorder(game, work, half=True)
        recorder.capture_for(0.6)
        game.keys("space")
        game.wait_for(field_visible, 10, "the map")
        recorder.capture_for(0.6)
        for key, seconds in TOURS.get(name, WALK):
            game.keys(key)
            recorder.capture_for(seconds)
        recorder.capture_for(0.8)
        screenshot = game.screenshot().save(out / f"{name}.png")
        recorder.save_gif(out / f"{name}.gif")
        game.keys("Escape")
        game.wait_exit(10)
    print(f"demo: screenshot {screenshot}")
    print(f"demo: walk       {out / (name + '.gif')} ({len(recorder.frames)} frames)")


if __name__ == "__main__":
    main()
