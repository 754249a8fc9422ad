"""End-to-end tests of `tavo --check FILE` (no display at all) and of the pace of a
map world (`--fps-limit`), read off the fps text the game draws in a private X display.

Run one with CTest (`ctest --test-dir build -R 'e2e.(check|pace)'`) or directly:
    python3 tests/e2e/test_check.py CheckTest.test_check_of_a_good_world_is_ok_without_a_display
"""

import re
import statistics
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import editor_pictures  # noqa: E402
import harness  # noqa: E402
from harness import Config, Font, Game, Palette, Xvfb  # noqa: E402
import mapscene  # noqa: E402
import scene  # noqa: E402
from scene import FPS_X  # noqa: E402

DEFAULT_INI = "CharacterSet = npc.pcx\nCharacterSizeX = 16\nCharacterSizeY = 16\n"


def world_files():
    """world.tmx and house.tmx, each with a door into the other, over tiles.tsx."""
    world = mapscene.tmx([mapscene.pattern(14, 10)], hero=(3, 3), objects=[
        mapscene.area(2, "house_door", (5, 3), "warp", map="house.tmx", spawn="inside"),
        mapscene.point(3, "outside", (5, 4)),
    ])
    house = mapscene.tmx([[[10] * 10 for _ in range(8)]], objects=[
        mapscene.point(1, "inside", (2, 2)),
        mapscene.area(2, "front_door", (1, 2), "warp", map="world.tmx", spawn="outside"),
    ])
    return {"world.tmx": world, "house.tmx": house, "tiles.tsx": mapscene.tsx()}


def line_of(text, fragment):
    """The number of the first line of `text` that holds `fragment`."""
    for number, line in enumerate(text.splitlines(), 1):
        if fragment in line:
            return number
    raise AssertionError(f"{fragment!r} is not in the text")


class CheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.config = Config().check()

    def check(self, files, args):
        """Runs tavo with `args` and no display in a folder holding `files` (text; None:
        not written) beside the run folder's pictures: (status, stdout, stderr)."""
        with Game(self.config, None, ini=DEFAULT_INI, args=args) as game:
            for name, text in files.items():
                if text is not None:
                    (game.folder / name).write_text(text)
            game.start()
            status = game.wait_exit(20)
            game.stdout.flush()
            out = (game.out_dir / "stdout.txt").read_text()
            err = game.stderr_text()
            # A check is no run of the game: it leaves no log behind.
            self.assertEqual(sorted(p.name for p in game.folder.glob("tavo*")), [])
            return status, out, err

    def test_check_of_a_good_world_is_ok_without_a_display(self):
        for path in ("world.tmx", "./world.tmx"):
            with self.subTest(path):
                status, out, err = self.check(world_files(), ["--check", path])
                self.assertEqual((status, out, err), (0, f"{path}: ok\n", ""))

    def test_check_warns_of_objects_left_out_and_still_says_ok(self):
        files = world_files()
        files["house.tmx"] = files["house.tmx"].replace(
            "</objectgroup>", mapscene.point(7, "mute", (4, 4), "sign") + "</objectgroup>")
        status, out, err = self.check(files, ["--check", "world.tmx"])
        self.assertEqual((status, out), (0, "world.tmx: ok\n"), err)
        lines = err.splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith("house.tmx: warning: object 7 'mute': "), lines[0])

    def test_check_ends_with_status_2_and_the_file_and_line_of_the_first_fault(self):
        good = world_files()
        bad_tile = good["house.tmx"].replace(",11,", ",999,", 1)
        self.assertNotEqual(bad_tile, good["house.tmx"])
        cases = [
            # name, files changed, the line on standard error
            ("missing_tileset", {"tiles.tsx": None},
             f"world.tmx:{line_of(good['world.tmx'], '<tileset')}: cannot read the tileset "
             "file 'tiles.tsx'"),
            ("bad_tile_behind_a_door", {"house.tmx": bad_tile},
             f"house.tmx:{line_of(bad_tile, '<data')}: layer 'under0', cell (1, 0)"),
            ("door_to_a_missing_map", {"house.tmx": None},
             "world.tmx: the door at cell (5,3) leads to 'house.tmx', which cannot be read"),
            ("door_to_a_missing_arrival",
             {"house.tmx": good["house.tmx"].replace('"inside"', '"hall"')},
             "world.tmx: the door at cell (5,3) leads to 'house.tmx', which has no object "
             "named 'inside' to arrive at"),
        ]
        for name, changes, wanted in cases:
            with self.subTest(name):
                status, out, err = self.check({**good, **changes}, ["--check", "world.tmx"])
                self.assertEqual(status, 2, err)
                self.assertEqual(out, "")
                lines = err.splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith(wanted), f"{lines[0]!r} vs {wanted!r}")

    def test_check_of_the_editors_maps_of_other_orientations_says_why_not(self):
        # Debian's tiled package brings isometric, staggered and hexagonal examples
        # beside its orthogonal ones: each is refused with the reason, none crashes.
        with tempfile.TemporaryDirectory(prefix="tavo-examples-") as folder:
            examples = editor_pictures.copy_examples(Path(folder) / "examples")
            for name, orientation in [("hexagonal-mini.tmx", "hexagonal"),
                                      ("isometric_grass_and_water.tmx", "isometric"),
                                      ("isometric_staggered_grass_and_water.tmx", "staggered"),
                                      ("test_hexagonal_tile_60x60x30.tmx", "hexagonal")]:
                with self.subTest(map=name):
                    path = examples / name
                    status, out, err = self.check({}, ["--check", str(path)])
                    self.assertEqual(status, 2, err)
                    self.assertEqual(out, "")
                    self.assertEqual(err, f"{path}:2: orientation '{orientation}' is not "
                                     "supported; tavo plays orthogonal maps only\n")

    def test_check_without_one_file_is_a_usage_error(self):
        cases = [
            (["--check"], "option '--check' needs a value"),
            (["--check", "world.tmx", "house.tmx"], "option '--check' takes one file"),
            (["--check", "world.tmx", "--check", "house.tmx"], "option '--check' takes one file"),
        ]
        for args, wanted in cases:
            with self.subTest(args=args):
                status, out, err = self.check(world_files(), args)
                self.assertEqual(status, 2)
                self.assertEqual(out, "")
                self.assertTrue(err.startswith(f"tavo: {wanted}"), err)
                self.assertIn("usage: tavo", err)


class PaceTest(unittest.TestCase):
    """The fps text counts the frames shown in each second of the game's timer.

    A late tick of that timer makes one second's count larger and the next one's
    smaller, so the middle of several seconds' counts is what is compared, and only
    with the cap's upper bound: a busy machine may show fewer frames, never more.
    """

    SECONDS = 5  # consecutive seconds read
    FPS = re.compile(r"^fps: *(\d+) II sec: *(\d+)")

    @classmethod
    def setUpClass(cls):
        cls.config = Config().check()
        cls.palette = Palette(cls.config.run_dir / "colorpal.pcx")
        cls.font = Font(cls.config.glyphs)
        cls.salmon = cls.palette.colour(255, 100, 100)
        cls.background = cls.palette.rgb(0)

    def fps_counts(self, game):
        """{second: frames shown} for SECONDS consecutive seconds after the first two."""
        counts = {}
        deadline = time.monotonic() + harness.scaled(20) + 2 * self.SECONDS
        while True:
            text = self.font.read(game.screenshot(rows=(0, 8)), FPS_X, 0,
                                  (scene.SCREEN_W - FPS_X) // 8, self.salmon, self.background)
            match = self.FPS.match(text)
            if match and int(match.group(2)) > 2:
                counts[int(match.group(2))] = int(match.group(1))
                for last in sorted(counts):
                    run = [counts.get(second) for second in range(last - self.SECONDS + 1,
                                                                 last + 1)]
                    if None not in run:
                        return run
            self.assertTrue(game.running(), f"tavo ended with status {game.proc.returncode}")
            self.assertLess(time.monotonic(), deadline,
                            f"{self.SECONDS} seconds in a row not read; read {counts}, "
                            f"the fps text reads {text!r}")
            time.sleep(0.1)

    def status_reads(self, line, text):
        """A check that status line `line` reads `text` in yellow."""
        yellow = self.palette.colour(255, 255, 0)

        def check(shot):
            seen = self.font.read(shot, 0, scene.status_y(line), len(text), yellow,
                                  self.background)
            return None if seen == text else f"status line {line} reads {seen!r}"
        return check

    def fps_of(self, display, args, files, key_wait):
        """The frames shown in SECONDS consecutive seconds of a run with `args`, past
        its key wait (`key_wait`: a check of the screen while it waits)."""
        with Game(self.config, display, ini=DEFAULT_INI, files=files, args=args) as game:
            game.start()
            game.wait_for(key_wait, 10, "the key wait")
            game.keys("space")
            counts = self.fps_counts(game)
            game.keys("Escape")
            self.assertEqual(game.wait_exit(10), 0, game.stderr_text())
            print(f"{' '.join(args) or 'the fixed world'}: frames shown in {self.SECONDS} "
                  f"seconds: {counts}")
            return counts

    def map_fps(self, display, args):
        files = {name: text.encode() for name, text in world_files().items()}
        return self.fps_of(display, ["--map", "world.tmx", *args], files,
                           self.status_reads(4, "Press a key to start"))

    def test_pace_of_a_map_world_is_60_frames_a_second_unless_told_otherwise(self):
        with Xvfb() as display:
            capped = self.map_fps(display, [])
            self.assertLessEqual(statistics.median(capped), 62, capped)
            low = self.map_fps(display, ["--fps-limit", "20"])
            self.assertLessEqual(statistics.median(low), 21, low)
            free = self.map_fps(display, ["--fps-limit", "0"])
            # What this machine shows with no limit at all, by the fixed world's own pace.
            field = self.fps_of(display, [], None,
                                self.status_reads(1, "Map::Map(int,int,Tile) called"))
        # Well above the cap, so that a machine that got busier between the runs
        # still lets the map's frames past it.
        if statistics.median(field) <= 4 * 62:
            self.skipTest(f"the fixed world showed {field} frames a second here: too few to "
                          "see whether a map world without a limit shows more than the cap")
        self.assertGreater(statistics.median(free), 62,
                           f"a map with --fps-limit 0 showed {free}; the fixed world {field}")


if __name__ == "__main__":
    unittest.main()
