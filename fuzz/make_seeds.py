#!/usr/bin/env python3
"""Writes the small seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The seeds are made here from scratch (no picture or file from elsewhere): a few
valid files of each kind the targets read, and the edge cases the readers must
get right, so that the fuzzer starts from inputs that reach deep into them.
Run it again after changing it; the files are committed.
"""
import base64
import gzip
import struct
import sys
import zlib
from pathlib import Path

CORPUS = Path(__file__).resolve().parent / "corpus"


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode("latin-1"))


# --- game.ini

INI_SEEDS = {
    "sample": "CharacterSet = npc.pcx\nCharacterSizeX = 16\nCharacterSizeY = 32\n",
    "empty": "",
    "only_height": "CharacterSizeY = 24",
    "joined_key": "CharacterSet=hero.pcx\n",
    "number_then_letters": "CharacterSizeX = 20px CharacterSizeY = 8\n",
    "letters_for_number": "CharacterSizeX = wide\nCharacterSet = late.pcx\n",
    "two_sheets": "CharacterSet = a.pcx\nnoise words\nCharacterSet = b.pcx\n",
    "signs_and_range": "CharacterSizeX : -7 CharacterSizeY : +2147483647\n"
                       "CharacterSizeX = -2147483648 CharacterSizeY = 2147483648\n",
    "long_token": "CharacterSet = " + "n" * 120 + ".pcx\nCharacterSizeX = 3\n",
    "separator_is_key": "CharacterSet CharacterSizeX CharacterSizeY CharacterSizeY 5 6\n",
    "key_at_end": "CharacterSizeX =",
    "blanks": "\tCharacterSizeX\v=\f0012\r\nCharacterSet\t=\tx.bmp",
    "nul_inside": "CharacterSet\0tail = q.pcx\nCharacterSizeX = 4\0",
    "high_bytes": "CharacterSet = \xc3\xa9t\xe9\xff\xfe.pcx CharacterSizeY = 0000000000000000000009",
}

# The world target's folder holds npc.pcx (192x16), tall.bmp (192x32) and tilepal.pcx.
WORLD_SEEDS = {
    "sample": "CharacterSet = npc.pcx\nCharacterSizeX = 16\nCharacterSizeY = 16\n",
    "tall_frames": "CharacterSet = tall.bmp\nCharacterSizeX = 16\nCharacterSizeY = 32\n",
    "missing_sheet": "CharacterSet = nowhere.pcx\n",
    "zero_and_negative": "CharacterSizeX = 0 CharacterSizeY = -16\n",
    "huge_frames": "CharacterSet = tall.bmp CharacterSizeX = 2147483647 CharacterSizeY = -2147483647\n",
    "one_pixel_frames": "CharacterSizeX = 1 CharacterSizeY = 1\n",
    "tile_sheet_as_hero": "CharacterSet = ./tilepal.pcx CharacterSizeX = 8\n",
}

# --- pictures


def pcx(width, height, pixels, planes=1, palette=None):
    """An RLE-encoded PCX; `pixels` rows of palette indices (or of (r,g,b) for 3 planes)."""
    bytes_per_line = width + (width & 1)
    header = struct.pack("<BBBBHHHHHH", 10, 5, 1, 8, 0, 0, width - 1, height - 1, 72, 72)
    header += bytes(48) + bytes([0, planes]) + struct.pack("<HH", bytes_per_line, 1)
    header += bytes(128 - len(header))
    body = bytearray()
    for row in pixels:
        for plane in range(planes):
            line = [(p[plane] if planes == 3 else p) for p in row]
            line += [0] * (bytes_per_line - width)
            i = 0
            while i < len(line):
                run = 1
                while i + run < len(line) and run < 63 and line[i + run] == line[i]:
                    run += 1
                if run > 1 or line[i] >= 0xC0:
                    body += bytes([0xC0 | run, line[i]])
                else:
                    body.append(line[i])
                i += run
    if planes == 1:
        pal = palette or [(i, 255 - i, (i * 7) & 255) for i in range(256)]
        body.append(12)
        for r, g, b in pal:
            body += bytes([r, g, b])
    return bytes(header) + bytes(body)


def bmp(width, height, bits, rows, palette=None, compression=0, data=None, os2=False):
    """A bottom-up BMP; `rows` top row first; `data` replaces the pixel bytes when given."""
    if data is None:
        data = bytearray()
        for row in reversed(rows):
            line = bytearray()
            if bits == 24:
                for r, g, b in row:
                    line += bytes([b, g, r])
            elif bits == 8:
                line += bytes(row)
            elif bits == 4:
                for i in range(0, width, 2):
                    hi = row[i]
                    lo = row[i + 1] if i + 1 < width else 0
                    line.append(hi << 4 | lo)
            elif bits == 1:
                for i in range(0, width, 8):
                    byte = 0
                    for j in range(8):
                        if i + j < width and row[i + j]:
                            byte |= 0x80 >> j
                    line.append(byte)
            while len(line) % 4:
                line.append(0)
            data += line
    colours = 1 << bits if bits <= 8 else 0
    palette = palette or [(i * 37 & 255, i * 91 & 255, i * 53 & 255) for i in range(colours)]
    if os2:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
        pal = b"".join(bytes([b, g, r]) for r, g, b in palette)
    else:
        info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression,
                           len(data), 2835, 2835, colours, 0)
        pal = b"".join(bytes([b, g, r, 0]) for r, g, b in palette)
    offset = 14 + len(info) + len(pal)
    head = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    return head + info + pal + bytes(data)


def picture_seeds():
    w, h = 32, 16
    grid = [[(x // 4 + y) % 6 for x in range(w)] for y in range(h)]
    yield "pcx_8bit_32x16", pcx(w, h, grid)
    yield "pcx_24bit_5x3", pcx(5, 3, [[(x * 50, y * 80, 200) for x in range(5)] for y in range(3)], planes=3)
    yield "pcx_odd_width_17x2", pcx(17, 2, [[x % 3 for x in range(17)] for _ in range(2)])
    yield "bmp_8bit_16x16", bmp(16, 16, 8, [[(x + y) % 5 for x in range(16)] for y in range(16)])
    yield "bmp_24bit_3x2", bmp(3, 2, 24, [[(255, 0, 0), (0, 255, 0), (0, 0, 255)],
                                          [(255, 255, 0), (0, 0, 0), (255, 255, 255)]])
    yield "bmp_4bit_5x4", bmp(5, 4, 4, [[(x + y) % 16 for x in range(5)] for y in range(4)])
    yield "bmp_1bit_9x3", bmp(9, 3, 1, [[(x + y) & 1 for x in range(9)] for y in range(3)])
    yield "bmp_os2_8bit_4x2", bmp(4, 2, 8, [[1, 2, 3, 4], [5, 6, 7, 8]], os2=True)
    # RLE8: a run of 5 of colour 2, a literal run of 3, end of line, a delta, end of bitmap.
    rle = bytes([5, 2, 0, 3, 4, 5, 6, 0, 0, 0, 0, 2, 1, 1, 0, 1])
    yield "bmp_rle8_8x4", bmp(8, 4, 8, None, compression=1, data=rle)
    rle4 = bytes([5, 0x12, 0, 0, 4, 0x34, 0, 1])
    yield "bmp_rle4_6x2", bmp(6, 2, 4, None, compression=2, data=rle4)


# --- model runs (first byte: even = message queue, odd = map and hero)


def model_seeds():
    yield "queue_fill_and_drain", bytes([0, 3, 79, 0]) + bytes(range(64)) + bytes([4, 80, 2])
    yield "queue_front_and_back", bytes([2, 0, 1, 2, 3, 4, 1, 9, 9, 9, 9, 2, 2, 2, 3, 70, 1, 4, 10])
    yield "world_walk_and_draw", bytes([1, 5, 5, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 2,
                                        3, 2, 1, 5, 130, 20, 20, 1, 5, 130, 5, 130, 5, 130, 5, 130, 7])
    yield "world_place_move_remove", bytes([3, 6, 4, 5, 0, 4, 0, 3, 0, 0, 0, 0, 1, 1,
                                            0, 1, 3, 3, 1, 1, 2, 2, 3, 3, 0, 2, 0, 0, 1, 0, 3])
    yield "world_blocked_tiles", bytes([5, 3, 3, 5, 0, 15, 1, 1, 9, 9, 9, 9, 1, 1, 3, 0, 1, 3, 2])


# --- TMX maps (the map text, then a NUL and the text of t.tsx when there is one)

TSX = ('<?xml version="1.0"?>\n<tileset name="t" tilewidth="16" tileheight="16" tilecount="8" '
       'columns="4">\n <image source="img/t.png" trans="#ff00ff" width="64" height="32"/>\n'
       ' <tile id="5" type="water"><animation><frame tileid="5" duration="200"/>'
       '<frame tileid="6" duration="200"/></animation></tile>\n'
       ' <tile id="2"><properties><property name="blocked" type="bool" value="true"/>'
       '<property name="sound" type="file" value="../s.wav"/></properties></tile>\n</tileset>\n')
EMBEDDED = ('<tileset firstgid="9" name="e" tilewidth="16" tileheight="16" margin="1" spacing="2">'
            '<image source="e.png" width="36" height="36"/></tileset>\n')
CELLS = [1, 2, 0x80000003, 0x40000004, 0x20000005, 9, 0, 12, 8, 0xA0000001, 6, 7]


def tmx_map(data_attributes, data, extra=""):
    return ('<?xml version="1.0"?>\n<map orientation="orthogonal" infinite="0" width="4" '
            'height="3" tilewidth="16" tileheight="16">\n<properties><property name="palette" '
            'value="p.pcx"/></properties>\n<tileset firstgid="1" source="t.tsx"/>\n' + EMBEDDED +
            '<layer name="g" width="4" height="3"><data ' + data_attributes + '>' + data +
            '</data></layer>\n' + extra + '</map>\n')


def tmx_seeds():
    raw = struct.pack("<12I", *CELLS)
    b64 = lambda b: base64.b64encode(b).decode()
    objects = ('<group visible="0"><objectgroup name="o"><object id="1" name="hero" x="8" y="8">'
               '<point/></object><object id="2" gid="2147483649" x="0" y="16"/><object id="3">'
               '<polygon points="0,0 4,4 -2,5.5"/></object></objectgroup></group>\n')
    yield "csv", tmx_map('encoding="csv"', "\n" + ",".join(map(str, CELLS)) + "\n") + "\0" + TSX
    yield "base64", tmx_map('encoding="base64"', "\n  " + b64(raw) + "\n") + "\0" + TSX
    yield "zlib", tmx_map('encoding="base64" compression="zlib"', b64(zlib.compress(raw)),
                          objects) + "\0" + TSX
    yield "gzip", tmx_map('encoding="base64" compression="gzip"',
                          b64(gzip.compress(raw, mtime=0))) + "\0" + TSX
    tiles = "".join('<tile gid="%d"/>' % c for c in CELLS)
    yield "tile_elements", tmx_map("", tiles) + "\0" + TSX
    yield "no_tsx", tmx_map('encoding="csv"', ",".join(["9"] * 12)).replace(
        '<tileset firstgid="1" source="t.tsx"/>\n', "")


def main():
    for name, text in INI_SEEDS.items():
        write("fuzz_game_ini", name, text)
    for name, text in WORLD_SEEDS.items():
        write("fuzz_game_world", name, text)
    for name, data in picture_seeds():
        write("fuzz_picture", name, data)
    for name, data in model_seeds():
        write("fuzz_model", name, data)
    for name, text in tmx_seeds():
        write("fuzz_tmx", name, text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
