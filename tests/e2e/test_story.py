"""End-to-end: the sample world's story (maps/village.lua, maps/house.lua) played
with the keys in a private X display, on a copy of maps/: the tour of sample_story.py
(a question answered both ways, the key found, the gate opened, the walk through it),
every step seen to end on its cell and every box read off the screen, and the story's
last line in tavo.log.

Run: python3 tests/e2e/test_story.py   (or ctest --test-dir build -R e2e.sample_story)
"""

import shutil
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import Config, Font, Game, Palette, Xvfb  # noqa: E402
from mapwalker import MapWalker  # noqa: E402
import sample_story  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
DEFAULT_INI = "CharacterSet = npc.pcx\nCharacterSizeX = 16\nCharacterSizeY = 16\n"
PROMPT = "Press a key to start"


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

    def test_sample_story_played_with_the_keys(self):
        with Xvfb() as display, Game(self.config, display, ini=DEFAULT_INI,
                                     args=["--map", "maps/village.tmx"]) as game:
            self.start(game)
            walker = MapWalker(game, game.folder / "maps", self.palette, self.font, self.work)
            sample_story.play(walker)
            sample_story.wait_for_log(game, sample_story.LAST_LINE, 10)

            game.keys("Escape")
            self.assertEqual(game.wait_exit(10), 0, game.stderr_text())
            self.assertNotIn("Script error", game.log("tavo_err.txt"))
            self.assertIn("hero @ (32,15)", game.log("tavo_err.txt"))


if __name__ == "__main__":
    unittest.main()
