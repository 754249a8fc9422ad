"""Every orthogonal example map of Debian's Tiled package, and our own maps, play
in tavo and look as the editor draws them (see editor_pictures.py).

One CTest test per row: e2e.editor.<name>. By hand:
    python3 tests/e2e/test_editor_pictures.py EditorPictureTest.test_desert
"""

import shutil
import sys
import tempfile
import time
import unittest
from collections import namedtuple
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import editor_pictures  # noqa: E402
from harness import Config, Font, Game, Palette, Xvfb, scaled  # noqa: E402
import scene  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
DEFAULT_INI = "CharacterSet = npc.pcx\nCharacterSizeX = 16\nCharacterSizeY = 16\n"
PROMPT = "Press a key to start"

# The tolerance: 8-bit colour (a palette of 255 colours built for the map's
# pictures) against the editor's true colour. 35 dB is an error of about 4.5 of
# 255 per channel on average. The examples measure 38.9 dB and up; the true-colour
# ones mapped to a fixed palette, as tavo once drew them, measured 28 to 30 dB.
MIN_PSNR = 35.0

# name, the map (under Debian's examples, or "ours:" for the repository's maps), and
# the least PSNR when the row needs another than MIN_PSNR, with the reason.
Row = namedtuple("Row", "name map least", defaults=(MIN_PSNR,))
ROWS = [
    Row("desert", "desert.tmx"),
    Row("perspective_walls", "perspective_walls.tmx"),
    Row("sewers", "sewers.tmx"),
    Row("island", "rpg/island.tmx"),
    Row("orthogonal_outside", "orthogonal-outside.tmx"),
    Row("automap_sewers", "sewer_automap/sewers.tmx"),
    Row("automap_rule_001", "sewer_automap/rule_001.tmx"),
    Row("automap_rule_002", "sewer_automap/rule_002.tmx"),
    Row("automap_rule_003", "sewer_automap/rule_003.tmx"),
    Row("automap_rule_004", "sewer_automap/rule_004.tmx"),
    Row("automap_rule_005", "sewer_automap/rule_005.tmx"),
    # A layer at 44% over nothing: the blended colours (darker shades of the
    # tiles') are not among the palette's 255, so each takes its nearest entry.
    Row("automap_rule_006", "sewer_automap/rule_006.tmx", 25.0),
    Row("automap_rule_007", "sewer_automap/rule_007.tmx"),
    Row("automap_rule_008", "sewer_automap/rule_008.tmx"),
    Row("automap_rule_009", "sewer_automap/rule_009.tmx"),
    Row("sticker_knight_sandbox", "sticker-knight/map/sandbox.tmx"),
    Row("sticker_knight_sandbox2", "sticker-knight/map/sandbox2.tmx"),
    Row("village", "ours:village.tmx"),
    Row("house", "ours:house.tmx"),
]


class EditorPictureTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.config = Config().check()
        cls.palette = Palette(cls.config.run_dir / "colorpal.pcx")
        cls.font = Font(cls.config.glyphs)
        cls.yellow = cls.palette.colour(255, 255, 0)
        cls.background = cls.palette.rgb(0)
        cls.work = Path(tempfile.mkdtemp(prefix="tavo-editor-"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def map_copy(self, row):
        if row.map.startswith("ours:"):
            folder = self.work / "ours"
            shutil.copytree(ROOT / "maps", folder, dirs_exist_ok=True)
            return folder / row.map[len("ours:"):]
        return editor_pictures.copy_examples(self.work / "examples") / row.map

    def await_prompt(self, game):
        game.start()

        def prompt(shot):
            # After a line per file (or a count of them, for maps of many pictures).
            lines = [self.font.read(shot, 0, scene.status_y(n), len(PROMPT), self.yellow,
                                    self.background) for n in range(1, 48)]
            return None if PROMPT in lines else "no key prompt among the status lines"
        game.wait_for(prompt, 20, "the key prompt")

    def settled_screens(self, game):
        """Screens once the map shows and its picture has stopped changing (the fade
        in is over), or the last ones at the deadline: animated tiles may never stop.
        """
        deadline = time.monotonic() + scaled(20)
        shots = []
        while time.monotonic() < deadline:
            shot = game.screenshot()
            shots = (shots + [shot])[-4:]
            if len(shots) == 4 and len({s.data for s in shots[-3:]}) == 1:
                break
            time.sleep(0.25)
        return shots

    def check_row(self, row):
        original = self.map_copy(row)
        stripped = editor_pictures.without_objects(original)
        geometry = editor_pictures.map_geometry(stripped)
        editor = editor_pictures.rasterize(stripped, self.work)
        with Xvfb() as display, Game(self.config, display, ini=DEFAULT_INI,
                                     args=["--map", str(stripped)]) as game:
            self.await_prompt(game)
            game.keys("space")
            shots = self.settled_screens(game)
            game.keys("Escape")
            self.assertEqual(game.wait_exit(10), 0, game.stderr_text())
            hero = editor_pictures.hero_cell_from_log(game.log("tavo_err.txt"))
            scores = [editor_pictures.psnr(shot, editor, hero, geometry) for shot in shots]
            best, pixels = max(scores)
            print(f"\n{row.name}: PSNR {best:.1f} dB over {pixels} pixels "
                  f"(hero on {hero}, map {geometry['width']}x{geometry['height']} of "
                  f"{geometry['tilewidth']}x{geometry['tileheight']})")
            if best < row.least:
                game.failed = True
                editor.crop(*editor_pictures.camera(hero, geometry),
                            min(editor_pictures.VIEW_W, editor.width),
                            min(editor_pictures.VIEW_H, editor.height)).save(
                                game.folder / "editor-view.ppm")
            self.assertGreaterEqual(best, row.least, f"{row.name}: tavo's first screen differs "
                                    "from the editor's picture")


def add_row_tests():
    for row in ROWS:
        setattr(EditorPictureTest, f"test_{row.name}",
                lambda self, row=row: self.check_row(row))


add_row_tests()

if __name__ == "__main__":
    unittest.main()
