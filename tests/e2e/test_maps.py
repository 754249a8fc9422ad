"""End-to-end tests of map worlds: `tavo --map FILE.tmx` in a private X display.

Run one with CTest (`ctest --test-dir build -R e2e.camera`) or directly:
    python3 tests/e2e/test_maps.py CameraTest.test_camera_centres_the_hero_and_stops_at_map_edges
"""

import os
import signal
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import harness  # noqa: E402
from harness import Config, Font, Game, Palette, Xvfb, describe  # noqa: E402
import mapscene  # noqa: E402
import scene  # noqa: E402
from scene import FIELD_TOP, STANDING, STEP  # noqa: E402

DEFAULT_INI = "CharacterSet = npc.pcx\nCharacterSizeX = 16\nCharacterSizeY = 16\n"
ROCK, FENCE, SAND = 6, 21, 10


def write_atomically(path, text):
    """As an editor saves: a new file renamed over the old one."""
    temporary = path.with_name(path.name + ".saving")
    temporary.write_text(text)
    os.replace(temporary, path)


class MapGameTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.config = Config().check()
        cls.palette = Palette(cls.config.run_dir / "colorpal.pcx")
        cls.font = Font(cls.config.glyphs)
        cls.yellow = cls.palette.colour(255, 255, 0)
        cls.white = cls.palette.colour(255, 255, 255)
        cls.background = cls.palette.rgb(0)

    def setUp(self):
        self.sheets = scene.Sheets(self.config.run_dir, self.palette)

    def map_game(self, display, tmx_text, tsx_text=None, args=()):
        files = {"world.tmx": tmx_text.encode(), "tiles.tsx": (tsx_text or mapscene.tsx()).encode()}
        return Game(self.config, display, ini=DEFAULT_INI, files=files,
                    args=["--map", "world.tmx", *args])

    def view_check(self, under, over, hero_cell, facing, others=()):
        expected = mapscene.view(self.sheets, under, over, hero_cell, STANDING[facing], others)

        def check(shot):
            problem = describe(expected.mismatches(shot, 0, FIELD_TOP))
            return f"map view (hero at {hero_cell} facing {facing}): {problem}" if problem else None
        return check

    def status_text(self, shot, line, colour, cells=40):
        return self.font.read(shot, 0, scene.status_y(line), cells, colour, self.background)

    def await_prompt(self, game):
        """Starts the game and waits for its key prompt after a loaded line per file."""
        game.start()

        def prompt(shot):
            lines = [self.status_text(shot, n, self.white) for n in (1, 2, 3)]
            ask = self.status_text(shot, 4, self.yellow)
            if ask.rstrip() != "Press a key to start":
                return f"status lines so far {lines}, then {ask!r}"
            return None
        shot = game.wait_for(prompt, 10, "a loaded line per file, then the key prompt")
        loaded = [self.status_text(shot, n, self.white).rstrip() for n in (1, 2, 3)]
        self.assertEqual(loaded, ['"world.tmx" loaded', '"tiles.tsx" loaded',
                                  '"tilepal.pcx" loaded'])

    def start(self, game, under, over, hero_cell, others=(), check_view=True):
        """Starts the game, waits for the key prompt, presses a key, waits for the map."""
        self.await_prompt(game)
        game.keys("space")
        if not check_view:  # someone moves: only wait for the map to show
            expected = mapscene.view(self.sheets, under, over, hero_cell, STANDING["down"])
            expected.ignore(0, 0, 640, 448)
            expected.care[(2 * hero_cell[1] * 16 + 8) * 640 + 2 * hero_cell[0] * 16 + 8] = 1
            game.wait_for(lambda shot: describe(expected.mismatches(shot, 0, FIELD_TOP)), 10,
                          "the map shown")
            return
        game.wait_for(self.view_check(under, over, hero_cell, "down", others), 10,
                      f"the map with the hero at {hero_cell}")

    def walk(self, game, under, over, key, cell, facing, others=()):
        game.keys(key)
        game.wait_for(self.view_check(under, over, cell, facing, others), 5,
                      f"the hero standing at {cell} facing {facing}")

    def escape(self, game):
        game.keys("Escape")
        self.assertEqual(game.wait_exit(5), 0, game.stderr_text())


class CameraTest(MapGameTest):
    def test_camera_centres_the_hero_and_stops_at_map_edges(self):
        # 24x16 cells: the window can move 64 pixels across and 32 down.
        ground = mapscene.pattern(24, 16)
        with Xvfb() as display, self.map_game(display, mapscene.tmx([ground], hero=(8, 6))) as game:
            self.start(game, [ground], [], (8, 6))
            cell = [8, 6]
            # Two steps right: the window follows by 8 pixels, not by whole cells.
            # Five more: it stops at the right edge. Four down: at the bottom edge.
            for key, direction, count in (("Right", "right", 2), ("Right", "right", 5),
                                          ("Down", "down", 4)):
                for _ in range(count):
                    cell = [cell[0] + STEP[direction][0], cell[1] + STEP[direction][1]]
                    self.walk(game, [ground], [], key, tuple(cell), direction)
            self.assertEqual(mapscene.camera(tuple(cell), 24, 16), (64, 32))
            self.escape(game)

    def test_layers_after_the_object_layer_cover_the_hero_and_small_maps_sit_top_left(self):
        ground = mapscene.pattern(12, 8)
        roof = [[SAND if (x, y) == (3, 2) else None for x in range(12)] for y in range(8)]
        world = mapscene.tmx([ground], over=[roof], hero=(3, 3))
        with Xvfb() as display, self.map_game(display, world) as game:
            self.start(game, [ground], [roof], (3, 3))
            # One step up puts the hero under the roof tile: only the roof shows there.
            self.walk(game, [ground], [roof], "Up", (3, 2), "up")
            self.escape(game)


class WallTest(MapGameTest):
    def test_blocked_tile_and_side_wall_refuse_steps(self):
        ground = mapscene.pattern(20, 14)
        details = [[None] * 20 for _ in range(14)]
        details[5][6] = ROCK    # right of the hero: blocked
        details[4][5] = FENCE   # above the hero, with a wall on its lower side
        tiles = mapscene.tsx({ROCK: {"blocked": "true"}, FENCE: {"wall_down": "true"}})
        under = [ground, details]
        with Xvfb() as display, \
                self.map_game(display, mapscene.tmx(under, hero=(5, 5)), tiles) as game:
            self.start(game, under, [], (5, 5))
            # Refused steps only turn the hero. Had one been taken, the step left
            # would not end on (4, 5).
            self.walk(game, under, [], "Right", (5, 5), "right")
            self.walk(game, under, [], "Up", (5, 5), "up")
            self.walk(game, under, [], "Left", (4, 5), "left")
            # The fence's wall closes its cell from below only: from the side it is open.
            self.walk(game, under, [], "Up", (4, 4), "up")
            self.walk(game, under, [], "Right", (5, 4), "right")
            self.escape(game)


class LiveEditTest(MapGameTest):
    def test_saved_edit_shows_and_broken_save_keeps_the_running_map(self):
        ground = mapscene.pattern(20, 14)
        sand = [[SAND] * 20 for _ in range(14)]
        with Xvfb() as display, self.map_game(display, mapscene.tmx([ground], hero=(4, 4))) as game:
            self.start(game, [ground], [], (4, 4))
            world = game.folder / "world.tmx"

            # A broken save: the map stays, the error shows above it and is logged.
            write_atomically(world, '<?xml version="1.0"?>\n<map orientation="orthogonal"')

            def error_shown(shot):
                text = self.font.read(shot, 0, 0, 40, self.palette.colour(255, 80, 80),
                                      self.background).rstrip()
                return None if text.startswith("world.tmx:") else f"top row reads {text!r}"
            game.wait_for(error_shown, 5, "the reading error in the top rows")
            game.wait_for(self.view_check([ground], [], (4, 4), "down"), 5,
                          "the running map still shown")
            self.assertIn("Reload failed: world.tmx:", game.log("tavo_err.txt"))

            # A good save: shown within moments, the error gone, the hero on its cell.
            saved = time.monotonic()
            write_atomically(world, mapscene.tmx([sand], hero=(9, 9)))
            game.wait_for(self.view_check([sand], [], (4, 4), "down"), 5,
                          "the edited map with the hero on the same cell")
            print(f"edit seen {time.monotonic() - saved:.2f} s after the save")
            blank = mapscene.Canvas(mapscene.SCREEN_W - 160, FIELD_TOP, self.background)
            game.wait_for(lambda shot: describe(blank.mismatches(shot)), 5,
                          "the top rows cleared of the error")
            self.escape(game)


class DoorTest(MapGameTest):
    def test_door_there_and_back_and_a_door_to_nowhere_refuses(self):
        outside = mapscene.pattern(14, 10)
        inside = [[SAND] * 10 for _ in range(8)]
        world = mapscene.tmx([outside], hero=(3, 3), objects=[
            mapscene.area(2, "house_door", (5, 3), "warp", map="house.tmx", spawn="inside"),
            mapscene.area(3, "broken_door", (3, 5), "warp", map="missing.tmx", spawn="x"),
            mapscene.point(4, "outside", (5, 4)),
        ])
        house = mapscene.tmx([inside], objects=[
            mapscene.point(1, "inside", (2, 2)),
            mapscene.area(2, "front_door", (1, 2), "warp", map="world.tmx", spawn="outside"),
        ])
        with Xvfb() as display, self.map_game(display, world) as game:
            (game.folder / "house.tmx").write_text(house)
            self.start(game, [outside], [], (3, 3))
            self.walk(game, [outside], [], "Down", (3, 4), "down")
            # The door below leads to a map that is not there: the hero only turns,
            # and the reason shows above the picture and in the error log.
            self.walk(game, [outside], [], "Down", (3, 4), "down")
            game.wait_for(self.top_row_check("Door refused: missing.tmx"), 5,
                          "the refused door's message")
            self.assertIn("Door refused: missing.tmx", game.log("tavo_err.txt"))
            self.walk(game, [outside], [], "Right", (4, 4), "right")
            self.walk(game, [outside], [], "Up", (4, 3), "up")
            # Through the house door: inside, on the spawn point, still facing right.
            self.walk(game, [inside], [], "Right", (2, 2), "right")
            # And out again: in front of the house, facing left.
            self.walk(game, [outside], [], "Left", (5, 4), "left")
            self.escape(game)

    def top_row_check(self, start):
        def check(shot):
            text = self.font.read(shot, 0, 0, 59, self.palette.colour(255, 80, 80),
                                  self.background).rstrip()
            return None if text.startswith(start) else f"top row reads {text!r}"
        return check


def wrap(text, columns=36):
    """Greedy word wrap, as the talk box pages plain sentences."""
    lines, line = [], ""
    for word in text.split():
        if line and len(line) + 1 + len(word) > columns:
            lines.append(line)
            line = word
        else:
            line = f"{line} {word}" if line else word
    return lines + ([line] if line else [])


class TalkReading(MapGameTest):
    """Reads the talk box off the screen."""

    # The box in the 320x224 picture: its first text line and the step between lines.
    TEXT_X, TEXT_Y, LINE_STEP, LINES = 16, 170, 10, 4

    def nearest(self, r, g, b):
        """The entry the game picks for a colour: plain distance, never index 0."""
        def distance(i):
            cr, cg, cb = self.palette.rgb(i)
            return (cr - r) ** 2 + (cg - g) ** 2 + (cb - b) ** 2
        return self.palette.rgb(min(range(1, 256), key=distance))

    @staticmethod
    def half_size(shot):
        """The 320x224 picture the game drew, from its 2x copy on the screen."""
        rows = []
        for y in range(224):
            row = shot.row(FIELD_TOP + 2 * y)
            rows.append(b"".join(row[6 * x:6 * x + 3] for x in range(320)))
        return harness.Image(320, 224, b"".join(rows))

    def page_check(self, lines):
        ink, panel = self.nearest(255, 255, 255), self.nearest(24, 28, 56)

        def check(shot):
            half = self.half_size(shot)
            seen = [self.font.read(half, self.TEXT_X, self.TEXT_Y + n * self.LINE_STEP, 36, ink,
                                   panel).rstrip() for n in range(self.LINES)]
            wanted = list(lines) + [""] * (self.LINES - len(lines))
            return None if seen == wanted else f"the box reads {seen}"
        return check


class TalkTest(TalkReading):
    SPEECH = ("Welcome to the test village. The well is dry, the cat is asleep, and the "
              "baker has gone fishing again. Ask me once more and I will tell you about "
              "the old stone bridge in the east, where the geese live.")
    SIGN = "Mind the geese."

    def test_a_character_and_a_sign_speak_in_pages(self):
        ground = mapscene.pattern(14, 10)
        world = mapscene.tmx([ground], hero=(3, 3), objects=[
            mapscene.point(2, "sage", (3, 4), "npc", text=self.SPEECH),
            mapscene.point(3, "notice", (5, 3), "sign", text=self.SIGN),
        ])
        pages = [wrap(self.SPEECH)[i:i + self.LINES] for i in range(0, 8, self.LINES)]
        self.assertEqual(len(pages), 2)
        sage = ((3, 4), STANDING["down"])
        with Xvfb() as display, self.map_game(display, world) as game:
            self.start(game, [ground], [], (3, 3), others=[sage])
            game.keys("space")
            game.wait_for(self.page_check(pages[0]), 5, "the first page of the speech")
            game.keys("Left")  # dropped while the box shows: not kept for later
            game.keys("Return")
            game.wait_for(self.page_check(pages[1]), 5, "the second page")
            game.keys("space")
            # Closed: the hero never turned or walked, the sage faces the hero.
            game.wait_for(self.view_check([ground], [], (3, 3), "down",
                                          others=[((3, 4), STANDING["up"])]), 5,
                          "the box closed, the sage facing the hero")
            self.walk(game, [ground], [], "Right", (4, 3), "right",
                      others=[((3, 4), STANDING["up"])])
            game.keys("space")
            game.wait_for(self.page_check([self.SIGN]), 5, "what the sign says")
            game.keys("space")
            self.escape(game)


class TemplateTest(TalkReading):
    """An object made from a template, placed as a tile object: the editor's way of
    putting the same sign in many places. Its tile is drawn where the editor draws
    it, and it speaks the text the template gives it."""

    TEXT = "Made from a template."

    def template(self):
        return ('<?xml version="1.0" encoding="UTF-8"?>\n<template>\n'
                ' <tileset firstgid="1" source="tiles.tsx"/>\n'
                f' <object type="sign" gid="{ROCK + 1}" width="16" height="16">\n'
                f'  <properties><property name="text" value="{self.TEXT}"/></properties>\n'
                ' </object>\n</template>\n')

    def test_a_tile_object_from_a_template_is_drawn_and_speaks(self):
        ground = mapscene.pattern(14, 10)
        # A tile object's x, y is its bottom-left corner: (80, 64) is cell (5, 3).
        world = mapscene.tmx([ground], hero=(3, 3),
                             objects=['  <object id="2" template="notice.tx" x="80" y="64"/>\n'])
        rock = [[ROCK if (x, y) == (5, 3) else None for x in range(14)] for y in range(10)]
        files = {"world.tmx": world.encode(), "tiles.tsx": mapscene.tsx().encode(),
                 "notice.tx": self.template().encode()}
        with Xvfb() as display, Game(self.config, display, ini=DEFAULT_INI, files=files,
                                     args=["--map", "world.tmx"]) as game:
            game.start()

            def prompt(shot):
                lines = [self.status_text(shot, n, self.white).rstrip() for n in (1, 2, 3, 4)]
                ask = self.status_text(shot, 5, self.yellow).rstrip()
                wanted = ['"world.tmx" loaded', '"tiles.tsx" loaded', '"notice.tx" loaded',
                          '"tilepal.pcx" loaded']
                if lines != wanted or ask != "Press a key to start":
                    return f"status lines so far {lines}, then {ask!r}"
                return None
            game.wait_for(prompt, 10, "a loaded line per file, the template's too")
            game.keys("space")
            game.wait_for(self.view_check([ground, rock], [], (3, 3), "down"), 10,
                          "the map with the template's tile on (5, 3)")
            self.walk(game, [ground, rock], [], "Right", (4, 3), "right")
            game.keys("space")
            game.wait_for(self.page_check([self.TEXT]), 5, "what the template's sign says")
            game.keys("space")
            self.escape(game)


class SeedTest(MapGameTest):
    """The same --seed makes a wandering character visit the same cells in the same order.

    The walk is followed cell by cell: a picture counts when the walker's cell shows it
    standing there, facing any way, and repeats of a cell are one visit. Pictures from
    the middle of a step never show a whole standing figure on one cell, however long
    a busy machine leaves them on the screen. Every wander decision moves it, so the
    pace leaves it standing long enough (longer in slower builds) to be seen each time.
    """

    HERO, WALKER, RADIUS = (1, 1), (6, 4), 2
    VISITS = 5

    def reachable(self):
        x0, y0 = self.WALKER
        return [(x, y) for y in range(y0 - self.RADIUS, y0 + self.RADIUS + 1)
                for x in range(x0 - self.RADIUS, x0 + self.RADIUS + 1)]

    def band(self):
        """The screen rows of the cells the walker can reach."""
        top = scene.cell_on_screen(0, self.WALKER[1] - self.RADIUS)[1]
        return top, (2 * self.RADIUS + 1) * scene.CELL * scene.SCALE

    @staticmethod
    def block(rows, top, cell):
        """The bytes of one cell of a picture whose first row is screen row `top`."""
        x, y = scene.cell_on_screen(*cell)
        return b"".join(rows.row(y - top + r, x, scene.CELL * scene.SCALE)
                        for r in range(scene.CELL * scene.SCALE))

    def standing_blocks(self):
        """{cell: the pictures of that cell with the walker standing on it}."""
        blocks = {}
        for cell in self.reachable():
            blocks[cell] = set()
            for frame in STANDING.values():
                view = mapscene.view(self.sheets, [self.ground], [], self.HERO, STANDING["down"],
                                     others=[(cell, frame)])
                picture = harness.Image(view.width, view.height, view.data)
                blocks[cell].add(self.block(picture, FIELD_TOP, cell))
        return blocks

    def visits(self, display, world, seed, pace_s, blocks):
        """The first VISITS cells the walker is seen standing on, in order."""
        with self.map_game(display, world, args=["--seed", seed]) as game:
            self.start(game, [self.ground], [], self.HERO, check_view=False)
            band, cells = self.band(), []
            deadline = time.monotonic() + harness.scaled(15) + self.VISITS * pace_s * 2
            while len(cells) < self.VISITS:
                self.assertLess(time.monotonic(), deadline, f"only {cells} seen")
                shot = game.screenshot(rows=band)
                standing = [cell for cell in self.reachable()
                            if self.block(shot, band[0], cell) in blocks[cell]]
                self.assertLessEqual(len(standing), 1, f"the walker stands on {standing}")
                if standing and (not cells or cells[-1] != standing[0]):
                    if cells:
                        (x, y), (px, py) = standing[0], cells[-1]
                        self.assertEqual(abs(x - px) + abs(y - py), 1,
                                         f"a cell between {cells[-1]} and {standing[0]} "
                                         "was never seen")
                    cells.append(standing[0])
            self.escape(game)
            return cells

    def test_the_same_seed_gives_the_same_wandering(self):
        self.ground = mapscene.pattern(12, 9)
        pace_s = 1.0 + harness.scaled(0.5)
        world = mapscene.tmx([self.ground], hero=self.HERO, objects=[
            mapscene.point(2, "walker", self.WALKER, "npc", move="wander",
                           pace_ms=str(round(pace_s * 1000)), radius=str(self.RADIUS))])
        blocks = self.standing_blocks()
        with Xvfb() as display:
            first = self.visits(display, world, 42, pace_s, blocks)
            second = self.visits(display, world, 42, pace_s, blocks)
        self.assertEqual(first[0], self.WALKER)
        self.assertEqual(first, second, "the same seed walked another way")


class BrokenMapTest(MapGameTest):
    CASES = [
        # name, files (None: not written), what stderr must say after "tavo: "
        ("missing_map", {"world.tmx": None}, "world.tmx"),
        ("not_xml", {"world.tmx": "<map"}, "world.tmx:1"),
        ("infinite_too_wide", {"world.tmx": mapscene.tmx([[[0]]]).replace(
            'infinite="0"', 'infinite="1"').replace(
            '<data encoding="csv">\n1\n</data>',
            '<data encoding="csv"><chunk x="0" y="0" width="1" height="1">1</chunk>'
            '<chunk x="5000" y="0" width="1" height="1">1</chunk></data>')},
         "keep the painted cells closer together"),
        ("missing_tileset", {"tiles.tsx": None}, "tiles.tsx"),
        ("zstd", {"world.tmx": mapscene.tmx([[[0]]]).replace(
            '<data encoding="csv">\n1\n</data>',
            '<data encoding="base64" compression="zstd">KLUv/SAEIQAAAQ==</data>')},
         "broken zstd data"),
        ("isometric", {"world.tmx": mapscene.tmx([[[0]]]).replace("orthogonal", "isometric")},
         "orientation 'isometric' is not supported"),
        ("tile_size", {"tiles.tsx": mapscene.tsx().replace('tilewidth="16"', 'tilewidth="300"')},
         'tilewidth="300" is not a whole number from 1 to 256'),
        ("missing_picture", {"tiles.tsx": mapscene.tsx().replace("tilepal.pcx", "gone.png")},
         "gone.png"),
    ]

    def test_unreadable_maps_end_with_status_2_and_one_line(self):
        for name, files, fragment in self.CASES:
            with self.subTest(name):
                contents = {"world.tmx": mapscene.tmx([[[0]]]), "tiles.tsx": mapscene.tsx()}
                contents.update(files)
                with Xvfb() as display, Game(self.config, display, ini=DEFAULT_INI,
                                             args=["--map", "world.tmx"]) as game:
                    for file, text in contents.items():
                        if text is not None:
                            (game.folder / file).write_text(text)
                    game.start(wait_for_window=False)
                    self.assertEqual(game.wait_exit(10), 2)
                    lines = game.stderr_text().splitlines()
                    self.assertEqual(len(lines), 1, lines)
                    self.assertTrue(lines[0].startswith("tavo: "), lines[0])
                    self.assertIn(fragment, lines[0])
                    for log in ("tavo.log", "tavo_err.txt"):
                        text = game.log(log)
                        self.assertIn("Entry START", text)
                        self.assertTrue(text.rstrip().split("\n")[-1].startswith("Entry END"),
                                        f"{log} ends without its END line:\n{text}")


class MapKeyWaitStopTest(MapGameTest):
    def test_sigint_in_the_map_key_wait_ends_the_run_cleanly(self):
        # The key wait ends on the request alone: no key is pressed, the map is
        # started and left at once, and both logs get their last lines.
        ground = mapscene.pattern(8, 6)
        with Xvfb() as display, self.map_game(display, mapscene.tmx([ground], hero=(2, 2))) as game:
            self.await_prompt(game)
            game.signal(signal.SIGINT)
            self.assertEqual(game.wait_exit(10), 128 + signal.SIGINT, game.stderr_text())
            self.assertEqual(game.stderr_text(), "")
            self.assertIn("Map world.tmx started\n", game.log("tavo.log"))
            self.assertIn("hero @ (2,2)\n", game.log("tavo_err.txt"))
            for log in ("tavo.log", "tavo_err.txt"):
                last = game.log(log).rstrip().split("\n")[-1]
                self.assertTrue(last.startswith("Entry END"), f"{log} ends with {last!r}")


class CommandLineTest(MapGameTest):
    def test_help_version_and_bad_options_need_no_display(self):
        cases = [
            (["--help"], 0, "usage: tavo", "stdout"),
            (["--version"], 0, "tavo ", "stdout"),
            (["--bogus"], 2, "unknown option '--bogus'", "stderr"),
            (["--map"], 2, "option '--map' needs a value", "stderr"),
            (["--fps-limit", "fast"], 2, "--fps-limit", "stderr"),
        ]
        for args, status, text, stream in cases:
            with self.subTest(args=args), Game(self.config, None, args=args) as game:
                game.start()
                self.assertEqual(game.wait_exit(5), status)
                game.stdout.flush()
                out = (game.out_dir / "stdout.txt").read_text()
                err = game.stderr_text()
                self.assertIn(text, out if stream == "stdout" else err)
                if status == 2:
                    self.assertIn("usage: tavo", err)
                    self.assertEqual(out, "")
                self.assertIsNone(game.log("tavo.log"), "a log was opened")


if __name__ == "__main__":
    unittest.main()
