"""Broken files through the real program: damaged sheets, a damaged palette picture, a
game.ini of junk. Every case starts the game, passes the map's key wait, looks at what
the screen shows, ends the run with Esc and reads both logs.

What a run must show when a picture does not load: no status line for it, the set
empty and the world built regardless (an empty tile set draws no ground, an empty
sprite set draws no hero), the hero still on its cell at (2, 2). A palette picture
that does not load leaves the all-zero palette, so the whole window stays black.
A value in game.ini that cannot be read leaves its default and ends the reading.

Each row of make_cases() is its own CTest test (e2e.broken.<name>); by hand:
    python3 tests/e2e/test_broken_files.py                      # every case
    python3 tests/e2e/test_broken_files.py BrokenFileTest.test_tiles_65536_square
"""

import random
import re
import shutil
import struct
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import Canvas, Game, Xvfb, describe, game_folder, load_pcx  # noqa: E402
import scene  # noqa: E402
from scene import FIELD_TOP, HERO_START, STANDING  # noqa: E402
from test_game import ASCTIME, COUNTS_LINE, DEFAULT_ECHO, DEFAULT_INI, GameTest  # noqa: E402

DIRECTORY = object()  # a folder in the place of a file
SAME = object()  # a Case's ground follows its tiles

# ---------------------------------------------------------------- damaged pictures

PCX_HEADER = 128


def pcx_with(data, **fields):
    """A copy of PCX `data` with header fields replaced.

    Fields: bits (bits per plane), planes, xmin, ymin, xmax, ymax, line (bytes per line).
    """
    out = bytearray(data)
    offsets = {"xmin": 4, "ymin": 6, "xmax": 8, "ymax": 10, "line": 66}
    for name, value in fields.items():
        if name == "bits":
            out[3] = value
        elif name == "planes":
            out[65] = value
        else:
            struct.pack_into("<H", out, offsets[name], value)
    return bytes(out)


def pcx_after_rows(data, rows):
    """Where the run-length data of the first `rows` lines ends in an 8-bit PCX."""
    bytes_per_line = struct.unpack_from("<H", data, 66)[0]
    pos = PCX_HEADER
    for _ in range(rows):
        x = 0
        while x < bytes_per_line:
            byte = data[pos]
            pos += 1
            count = 1
            if byte & 0xC0 == 0xC0:
                count = byte & 0x3F
                pos += 1
            x += count
    return pos


def pcx_noise_pixels(data, seed):
    """The header and palette kept, every byte between replaced by noise."""
    noise = random.Random(seed).randbytes(len(data) - PCX_HEADER - 769)
    return data[:PCX_HEADER] + noise + data[-769:]


def bmp_from_pcx(data):
    """The same picture as an uncompressed 8-bit Windows BMP, rows bottom-up."""
    image, palette = load_pcx_bytes(data)
    stride = (image.width + 3) // 4 * 4
    rows = b"".join(
        image.pixels[y * image.width:(y + 1) * image.width].ljust(stride, b"\0")
        for y in reversed(range(image.height)))
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return bmp(image.width, image.height, colours, rows)


def bmp(width, height, colours, pixels, bits=8, compression=0):
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression,
                       len(pixels), 2835, 2835, len(colours) // 4, 0)
    pixels_at = 14 + len(info) + len(colours)
    return (b"BM" + struct.pack("<IHHI", pixels_at + len(pixels), 0, 0, pixels_at)
            + info + colours + pixels)


def bmp_with(data, width=None, height=None, bits=None, compression=None, pixels=None):
    """A copy of BMP `data` with its size, depth, compression or pixel bytes replaced."""
    pixels_at = struct.unpack_from("<I", data, 10)[0]
    out = bytearray(data[:pixels_at] + (data[pixels_at:] if pixels is None else pixels))
    for value, offset, form in ((width, 18, "<i"), (height, 22, "<i"),
                                (bits, 28, "<H"), (compression, 30, "<I")):
        if value is not None:
            struct.pack_into(form, out, offset, value)
    struct.pack_into("<I", out, 2, len(out))
    return bytes(out)


def load_pcx_bytes(data):
    with tempfile.NamedTemporaryFile(suffix=".pcx") as file:
        file.write(data)
        file.flush()
        return load_pcx(file.name)


# RLE8 streams for a 192x16 sheet: (count, value) runs, (0, 0) line end,
# (0, 1) picture end, (0, 2, dx, dy) a jump right and up.
RLE_JUMP_BELOW_PICTURE = bytes((4, 9, 0, 2, 0, 200, 4, 9, 0, 1))
RLE_RUN_PAST_THE_ROW = bytes((255, 9, 255, 9, 0, 0, 0, 1))

# ---------------------------------------------------------------- the cases


class Case:
    """One broken-file run and what it must show.

    files: name -> bytes, or DIRECTORY; written over the run folder's pictures.
    ini: the text or bytes of game.ini.
    palette: whether colorpal.pcx loads (else the window stays black).
    tiles: whether tilepal.pcx loads (its status line shows); ground: whether the
    ground tile is drawn everywhere (True), nowhere (False) or is not looked at
    (None); it follows `tiles` unless given.
    sprite: the sheet name whose status line shows, or None when it does not load.
    hero: (frame width, frame height) of the drawn hero, or None when none is drawn.
    echo: the game.ini lines tavo.log must hold (None: not checked).
    """

    def __init__(self, name, files=None, ini=DEFAULT_INI, palette=True, tiles=True,
                 ground=SAME, sprite="npc.pcx", hero=(16, 16), echo=None):
        self.name, self.files, self.ini = name, files or {}, ini
        self.palette, self.tiles, self.sprite, self.hero = palette, tiles, sprite, hero
        self.ground = tiles if ground is SAME else ground
        self.echo = DEFAULT_ECHO if echo is None and ini == DEFAULT_INI else echo


def make_cases(run_dir):
    tiles = (run_dir / "tilepal.pcx").read_bytes()
    npc = (run_dir / "npc.pcx").read_bytes()
    colours = (run_dir / "colorpal.pcx").read_bytes()
    npc_bmp = bmp_from_pcx(npc)
    bmp_ini = "CharacterSet = npc.bmp\n"
    bmp_echo = ["CharacterSet = npc.bmp"]
    no_sprite = dict(sprite=None, hero=None)
    long_name = "n" * 5000
    long_word = "x" * 3000
    return [
        # The tile sheet.
        Case("tiles_zero_bytes", {"tilepal.pcx": b""}, tiles=False),
        Case("tiles_cut_inside_the_header", {"tilepal.pcx": tiles[:60]}, tiles=False),
        # The first 16 lines hold the ground tile: the sheet loads, the ground is whole.
        Case("tiles_cut_after_the_first_tile_row",
             {"tilepal.pcx": tiles[:pcx_after_rows(tiles, 16)]}),
        Case("tiles_four_bits_per_plane", {"tilepal.pcx": pcx_with(tiles, bits=4)}, tiles=False),
        Case("tiles_two_planes", {"tilepal.pcx": pcx_with(tiles, planes=2)}, tiles=False),
        Case("tiles_60000_square",
             {"tilepal.pcx": pcx_with(tiles, xmax=59999, ymax=59999)}, tiles=False),
        # 65536 x 65536 pixels: the byte count wraps to 0 in 32 bits.
        Case("tiles_65536_square",
             {"tilepal.pcx": pcx_with(tiles, xmax=0xFFFF, ymax=0xFFFF)}, tiles=False),
        # Three planes of 65536 x 21846: the byte count wraps to 128 KiB.
        Case("tiles_rgb_65536_by_21846",
             {"tilepal.pcx": pcx_with(tiles, planes=3, xmax=0xFFFF, ymax=21845)}, tiles=False),
        Case("tiles_last_column_before_the_first",
             {"tilepal.pcx": pcx_with(tiles, xmin=200, xmax=72)}, tiles=False),
        # Noise for pixels still decodes to a sheet: it loads, the hero stands on it.
        Case("tiles_noise_for_pixels", {"tilepal.pcx": pcx_noise_pixels(tiles, 4)},
             ground=None),
        # The hero's sheet, as PCX.
        Case("sprite_zero_bytes", {"npc.pcx": b""}, **no_sprite),
        Case("sprite_cut_inside_the_header", {"npc.pcx": npc[:100]}, **no_sprite),
        Case("sprite_65536_square", {"npc.pcx": pcx_with(npc, xmax=0xFFFF, ymax=0xFFFF)},
             **no_sprite),
        Case("sprite_a_directory", {"npc.pcx": DIRECTORY}, **no_sprite),
        # The hero's sheet, as BMP.
        Case("sprite_bmp_whole", {"npc.bmp": npc_bmp}, ini=bmp_ini, sprite="npc.bmp",
             echo=bmp_echo),
        Case("sprite_bmp_cut_inside_the_header", {"npc.bmp": npc_bmp[:30]}, ini=bmp_ini,
             echo=bmp_echo, **no_sprite),
        Case("sprite_bmp_cut_inside_the_pixels", {"npc.bmp": npc_bmp[:len(npc_bmp) - 1500]},
             ini=bmp_ini, echo=bmp_echo, **no_sprite),
        Case("sprite_bmp_width_2_31_minus_1", {"npc.bmp": bmp_with(npc_bmp, width=2**31 - 1)},
             ini=bmp_ini, echo=bmp_echo, **no_sprite),
        # One line of 2^31 - 1 pixels: the library would allocate and fill 2 GiB (about a
        # minute) for a file of a few kilobytes.
        Case("sprite_bmp_2_31_minus_1_by_1",
             {"npc.bmp": bmp_with(npc_bmp, width=2**31 - 1, height=1)},
             ini=bmp_ini, echo=bmp_echo, **no_sprite),
        Case("sprite_bmp_negative_height", {"npc.bmp": bmp_with(npc_bmp, height=-16)},
             ini=bmp_ini, echo=bmp_echo, **no_sprite),
        Case("sprite_bmp_height_minus_2_31", {"npc.bmp": bmp_with(npc_bmp, height=-2**31)},
             ini=bmp_ini, echo=bmp_echo, **no_sprite),
        Case("sprite_bmp_65536_square",
             {"npc.bmp": bmp_with(npc_bmp, width=65536, height=65536)},
             ini=bmp_ini, echo=bmp_echo, **no_sprite),
        Case("sprite_bmp_rle_jump_below_the_picture",
             {"npc.bmp": bmp_with(npc_bmp, compression=1, pixels=RLE_JUMP_BELOW_PICTURE)},
             ini=bmp_ini, echo=bmp_echo, **no_sprite),
        Case("sprite_bmp_rle_run_past_the_row",
             {"npc.bmp": bmp_with(npc_bmp, height=1, compression=1, pixels=RLE_RUN_PAST_THE_ROW)},
             ini=bmp_ini, echo=bmp_echo, **no_sprite),
        # The palette picture.
        Case("palette_a_directory", {"colorpal.pcx": DIRECTORY}, palette=False),
        Case("palette_zero_bytes", {"colorpal.pcx": b""}, palette=False),
        Case("palette_65536_square",
             {"colorpal.pcx": pcx_with(colours, xmax=0xFFFF, ymax=0xFFFF)}, palette=False),
        Case("palette_rgb_65536_by_21846",
             {"colorpal.pcx": pcx_with(colours, planes=3, xmax=0xFFFF, ymax=21845)},
             palette=False),
        # game.ini.
        Case("ini_zero_bytes", ini="", echo=[]),
        Case("ini_binary_bytes",
             ini=random.Random(7).randbytes(6000),
             echo=None),
        Case("ini_tokens_of_thousands_of_characters",
             ini=f"CharacterSet = {long_name}\n{long_word} CharacterSizeY = 16\n",
             echo=[f"CharacterSet = {long_name[:79]}", long_word[:79], "CharacterSizeY = 16"],
             **no_sprite),
        Case("ini_number_of_thousands_of_digits",
             ini=f"CharacterSizeX = {'1' * 5000}\nCharacterSizeY = 32\n",
             echo=["CharacterSizeX = 16"]),
        Case("ini_width_0", ini="CharacterSizeX = 0\n", echo=["CharacterSizeX = 0"], hero=None),
        Case("ini_width_minus_16", ini="CharacterSizeX = -16\n", echo=["CharacterSizeX = -16"],
             hero=None),
        Case("ini_width_beyond_32_bits", ini="CharacterSizeX = 99999999999\nCharacterSizeY = 8\n",
             echo=["CharacterSizeX = 16"]),
        Case("ini_height_2_31_minus_1", ini="CharacterSizeY = 2147483647\n",
             echo=["CharacterSizeY = 2147483647"], hero=None),
        Case("ini_height_minus_2_31", ini="CharacterSizeY = -2147483648\n",
             echo=["CharacterSizeY = -2147483648"], hero=None),
    ]


# ---------------------------------------------------------------- the runs


class NoHero(scene.Sheets):
    """The sheets with a blank hero frame: the field with only the ground."""

    def frame(self, number):
        return [[0] * self.sprite_w for _ in range(self.sprite_h)]


class BrokenFileTest(GameTest):

    def run_case(self, case):
        folder = game_folder(self.config, files={
            name: content for name, content in case.files.items() if content is not DIRECTORY})
        self.addCleanup(shutil.rmtree, folder, True)
        for name, content in case.files.items():
            if content is DIRECTORY:
                (folder / name).unlink(missing_ok=True)
                (folder / name).mkdir()
        ini = case.ini.encode() if isinstance(case.ini, str) else case.ini
        (folder / "game.ini").write_bytes(ini)

        with Xvfb() as display, Game(self.config, display, folder=folder) as game:
            game.start()
            if case.palette:
                game.wait_for(self.status_check(self.before_key()), 10,
                              "the first two status lines")
            game.keys("space")
            self.wait_for_world(game)
            if case.palette:
                game.wait_for(self.all_of(self.status_check(self.expected_status(case)),
                                          self.field_of(case)), 10,
                              "the status lines and the field the case calls for")
            else:
                game.wait_for(self.all_black, 5, "an all-black window (all-zero palette)")
            self.escape(game)
            self.assertEqual(game.stderr_text(), "")
            main_log, error_log = game.log("tavo.log"), game.log("tavo_err.txt")

        self.assert_one_run(main_log, case.echo)
        self.assertRegex(error_log,
                         rf"^Entry START {ASCTIME}\nhero @ \(2,2\)\nEntry END {ASCTIME}\n$")

    def wait_for_world(self, game):
        """The counts line: the world was built after the key."""
        def built(_shot):
            log = game.log("tavo.log") or ""
            return None if COUNTS_LINE in log else "no counts line in tavo.log yet"
        game.wait_for(built, 10, "the world built after the key")

    def expected_status(self, case):
        loaded = (["tilepal.pcx"] if case.tiles else []) + ([case.sprite] if case.sprite else [])
        texts = self.before_key()
        for line, name in enumerate(loaded, start=2):
            texts.append((0, scene.status_y(line), f'GFXSet::loadfile "{name}" loaded', self.white))
        texts.append((0, scene.status_y(0), "GameEngine Initialized", self.yellow))
        return texts

    def field_of(self, case):
        if case.ground:
            width, height = case.hero or (16, 16)
            sprite_file = case.sprite if case.hero and case.sprite else "npc.pcx"
            if sprite_file.endswith(".bmp"):
                sprite_file = "npc.pcx"  # the same picture
            sheets = (scene.Sheets if case.hero else NoHero)(
                self.config.run_dir, self.palette, sprite_file, width, height)
            return self.field_check(sheets, HERO_START, STANDING["down"])
        checks = [self.hero_check()] if case.hero else []
        if case.ground is False:
            checks.append(self.no_ground_check())
        return self.all_of(*checks)

    def hero_check(self):
        """Only the hero's own pixels: what lies under it is not known."""
        expected = scene.field(self.sheets, HERO_START, STANDING["down"])
        hero_left, hero_top = scene.cell_on_screen(*HERO_START)
        cell = scene.SCALE * scene.CELL
        keep = Canvas(expected.width, expected.height, (0, 0, 0))
        keep.ignore(0, 0, keep.width, keep.height)
        frame = self.sheets.frame(STANDING["down"])
        for y in range(cell):
            for x in range(cell):
                if frame[y // scene.SCALE][x // scene.SCALE]:
                    at = (hero_top - FIELD_TOP + y) * expected.width + hero_left + x
                    keep.data[at * 3:at * 3 + 3] = expected.data[at * 3:at * 3 + 3]
                    keep.care[at] = 1

        def check(shot):
            problem = describe(keep.mismatches(shot, 0, FIELD_TOP))
            return f"hero at (2, 2): {problem}" if problem else None
        return check

    def no_ground_check(self):
        """No cell away from the hero shows the ground tile."""
        ground = scene.field(NoHero(self.config.run_dir, self.palette), HERO_START, 0)
        left, top = scene.cell_on_screen(10, 10)
        size = scene.SCALE * scene.CELL
        tile = Canvas(size, size, (0, 0, 0))
        for y in range(size):
            row = (top - FIELD_TOP + y) * ground.width
            tile.data[y * size * 3:(y + 1) * size * 3] = \
                ground.data[(row + left) * 3:(row + left + size) * 3]

        def check(shot):
            if tile.mismatches(shot, left, top)[0] == 0:
                return "the ground tile is drawn at (10, 10) though the tile sheet did not load"
            return None
        return check

    @staticmethod
    def all_black(shot):
        lit = [(x, y) for y in range(0, shot.height, 4) for x in range(0, shot.width, 4)
               if shot.pixel(x, y) != (0, 0, 0)]
        return f"{len(lit)} lit pixels, e.g. {lit[:3]}" if lit else None

    def assert_one_run(self, text, echo):
        lines = text.split("\n")
        self.assertEqual(lines[-1], "", "tavo.log does not end with a line end")
        self.assertRegex(lines[0], rf"^Entry START {ASCTIME}$")
        self.assertRegex(lines[-2], rf"^Entry END {ASCTIME}$")
        self.assertEqual(lines[-3], COUNTS_LINE)
        self.assertEqual(len(re.findall(r"^Entry (START|END) ", text, re.M)), 2)
        if echo is not None:
            self.assertEqual(lines[1:-3], echo)


def _add_case_tests():
    from harness import Config
    config = Config()
    if not (config.run_dir / "tilepal.pcx").is_file():
        return
    for case in make_cases(config.run_dir):
        def test(self, case=case):
            self.run_case(case)
        setattr(BrokenFileTest, f"test_{case.name}", test)


_add_case_tests()

if __name__ == "__main__":
    unittest.main(verbosity=2)
