"""End-to-end: the sample world's story (maps/village.lua, maps/house.lua) played
with the keys in a private X display, on a copy of maps/.

The hero walks to Ada's house, where she comes over and asks for help; the first
answer, "Not now", leaves the hero inside, and a word with her asks again; "Yes"
shows the hero out. The key lies in the reeds where the path meets the pond; the
locked gate opens with it and the hero walks into the garden, where the fence
stood, and Tam comes over. The story's last line goes to tavo.log.

Each step is seen to end on its cell (mapwalker.py) and each box is read off the
screen. Run: python3 tests/e2e/test_story.py   (or ctest --test-dir build -R e2e.sample)
"""

import shutil
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import Config, Font, Game, Palette, Xvfb, scaled  # noqa: E402
from mapwalker import MapWalker, wrap  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
DEFAULT_INI = "CharacterSet = npc.pcx\nCharacterSizeX = 16\nCharacterSizeY = 16\n"
PROMPT = "Press a key to start"

GREETING = wrap("Oh, a visitor! Wipe your feet on the mat, please.")
QUESTION = wrap("I lost the key to Tam's garden gate by the pond. Will you look for it?") + [
    "Yes, I'll find it", "Not now"]
NOT_NOW = wrap("Never mind. Help yourself at the table, the bread is fresh.")
YES = wrap("Bless you! I was feeding the frogs where the path meets the water. Off you go!")
KEY_FOUND = wrap("There, between the reeds: a small brass key. Ada's key!")
KEY_TURNS = wrap("Ada's key turns with a creak...")
GATE_OPENS = wrap("...the gate swings open, and Tam hurries in to see his flowers.")
THANKS = wrap("Thank you, friend! Come and see the garden whenever you like.")
LAST_LINE = "story: the garden gate is open and Tam is among his flowers"


class SampleStoryTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.config = Config().check()
        cls.palette = Palette(cls.config.run_dir / "colorpal.pcx")
        cls.font = Font(cls.config.glyphs)

    def setUp(self):
        self.work = Path(tempfile.mkdtemp(prefix="tavo-story-"))
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    def start(self, game):
        yellow = self.palette.colour(255, 255, 0)
        background = self.palette.rgb(0)
        shutil.copytree(ROOT / "maps", game.folder / "maps")
        game.start()

        def prompt(shot):
            lines = [self.font.read(shot, 0, 10 * n, len(PROMPT), yellow, background)
                     for n in range(1, 48)]
            return None if PROMPT in lines else "no key prompt among the status lines"
        game.wait_for(prompt, 20, "the key prompt")
        game.keys("space")

    def wait_for_log(self, game, line, timeout):
        deadline = time.monotonic() + scaled(timeout)
        while line not in (game.log("tavo.log") or ""):
            if time.monotonic() >= deadline:
                game.failed = True
                raise AssertionError(f"tavo.log never got {line!r}:\n{game.log('tavo.log')}")
            time.sleep(0.1)

    def test_sample_story_played_with_the_keys(self):
        with Xvfb() as display, Game(self.config, display, ini=DEFAULT_INI,
                                     args=["--map", "maps/village.tmx"]) as game:
            self.start(game)
            hero = MapWalker(game, game.folder / "maps", self.palette, self.font, self.work)
            hero.arrive("village.tmx", (8, 20))

            # Along the road and up the path to Ada's door: she comes over and asks.
            hero.walk("Right", 14)
            hero.walk("Up", 7)
            hero.step_to_box("Up", GREETING, "Ada's greeting inside the house")
            hero.close_box(then=QUESTION)

            # The second answer: she goes back to her table and the hero stays.
            game.keys("Down")
            hero.close_box(key="Return", then=NOT_NOW)
            hero.close_box()
            hero.arrive("house.tmx", (6, 6))
            hero.walk("Up", 1)
            hero.walk("Left", 2)
            # A word with her asks again; the first answer shows the hero out.
            game.keys("space")
            hero.read_box(QUESTION, "Ada's question asked again")
            hero.close_box(key="Return", then=YES)
            hero.close_box()
            hero.arrive("village.tmx", (22, 13))

            # Down the path to the pond: the key is in the reeds where the path ends.
            hero.walk("Down", 15)
            hero.walk("Right", 13)
            hero.step_to_box("Right", KEY_FOUND, "the key found in the reeds")
            hero.close_box()

            # Up to the gate: it opens with the key.
            hero.walk("Left", 4)
            hero.walk("Up", 11)
            hero.step_to_box("Up", KEY_TURNS, "the locked gate")
            hero.close_box(then=GATE_OPENS)
            hero.close_box()
            hero.arrive("village.tmx", (32, 16))

            # Through the gate, where the fence stood: Tam comes over, and the story ends.
            hero.step_to_box("Up", THANKS, "Tam's thanks in the garden")
            hero.close_box()
            hero.arrive("village.tmx", (32, 15))
            self.wait_for_log(game, LAST_LINE, 10)

            game.keys("Escape")
            self.assertEqual(game.wait_exit(10), 0, game.stderr_text())
            self.assertNotIn("Script error", game.log("tavo_err.txt"))
            self.assertIn("hero @ (32,15)", game.log("tavo_err.txt"))


if __name__ == "__main__":
    unittest.main()
