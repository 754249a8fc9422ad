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
# The target reads the map as maps/m.tmx and keeps maps/tiles.pcx, maps/tiles.png
# (128x128, 16-pixel tiles), maps/p.pcx and npc.pcx in its working folder, so the
# maps that the reader accepts are built and drawn with real pictures.

TSX = ('<?xml version="1.0"?>\n<tileset name="t" tilewidth="16" tileheight="16" tilecount="8" '
       'columns="4">\n <image source="tiles.png" trans="#ff00ff" width="64" height="32"/>\n'
       ' <tile id="5" type="water"><animation><frame tileid="5" duration="200"/>'
       '<frame tileid="6" duration="200"/></animation></tile>\n'
       ' <tile id="2"><properties><property name="blocked" type="bool" value="true"/>'
       '<property name="sound" type="file" value="../s.wav"/></properties></tile>\n</tileset>\n')
EMBEDDED = ('<tileset firstgid="9" name="e" tilewidth="16" tileheight="16" margin="1" spacing="2">'
            '<image source="tiles.pcx" width="36" height="36"/></tileset>\n')
CELLS = [1, 2, 0x80000003, 0x40000004, 0x20000005, 9, 0, 12, 8, 0xA0000001, 6, 7]
HEADER = '<?xml version="1.0"?>\n<map orientation="orthogonal" width="%d" height="%d" tilewidth="16" tileheight="16">\n'


def tmx_map(data_attributes, data, extra=""):
    return ('<?xml version="1.0"?>\n<map orientation="orthogonal" infinite="0" width="4" '
            'height="3" tilewidth="16" tileheight="16">\n<properties><property name="palette" '
            'value="p.pcx"/></properties>\n<tileset firstgid="1" source="t.tsx"/>\n' + EMBEDDED +
            '<layer name="g" width="4" height="3"><data ' + data_attributes + '>' + data +
            '</data></layer>\n' + extra + '</map>\n')


def small_map(tileset, cells, extra="", width=4, height=3):
    """A map of `cells` in CSV over one embedded tileset line."""
    return (HEADER % (width, height) + tileset + '<layer name="g"><data encoding="csv">' +
            ",".join(map(str, cells)) + '</data></layer>\n' + extra + '</map>\n')


def plain_tileset(attributes, inside=""):
    return ('<tileset firstgid="1" name="s" tilewidth="16" tileheight="16" ' + attributes + '>' +
            '<image source="tiles.pcx"/>' + inside + '</tileset>\n')


def animated(durations):
    frames = "".join('<frame tileid="%d" duration="%d"/>' % (1 + i, d) for i, d in enumerate(durations))
    return plain_tileset('tilecount="64" columns="8"',
                         '<tile id="0"><animation>' + frames + '</animation></tile>')


def objects(*elements):
    return '<objectgroup name="people">' + "".join(elements) + '</objectgroup>\n'


def prop(name, value, kind=None):
    return '<property name="%s"%s value="%s"/>' % (name, ' type="%s"' % kind if kind else "", value)


def thing(attributes, properties="", inside=""):
    props = "<properties>" + properties + "</properties>" if properties else ""
    return "<object " + attributes + ">" + props + inside + "</object>"


def playable_level():
    """24x16 cells, larger than the window: walls, an animated tile, flipped tiles over
    the people, characters of every movement, a door and a sign."""
    w, h = 24, 16
    tiles = plain_tileset(
        'tilecount="64" columns="8"',
        '<tile id="2"><properties>' + prop("blocked", "true", "bool") + '</properties></tile>'
        '<tile id="3"><properties>' + prop("wall_up", "true", "bool") + prop("wall_left", "true", "bool") +
        '</properties></tile><tile id="4"><animation><frame tileid="4" duration="250"/>'
        '<frame tileid="5" duration="250"/></animation></tile>')
    ground = [1 + (x * 7 + y * 3) % 2 for y in range(h) for x in range(w)]
    walls = [3 if x in (0, w - 1) or y in (0, h - 1) else (4 if (x, y) == (5, 5) else 0)
             for y in range(h) for x in range(w)]
    for x in range(8, 12):
        walls[10 * w + x] = 5
    roof = [0] * (w * h)
    for x in range(14, 18):
        roof[3 * w + x] = 0x80000000 | 6
        roof[4 * w + x] = 0x20000000 | 7
    raw = struct.pack("<%dI" % len(roof), *roof)
    people = objects(
        thing('id="1" name="hero" x="40" y="40"', inside="<point/>"),
        thing('id="2" name="ada" type="npc" x="96" y="64" width="16" height="16"',
              prop("move", "wander") + prop("pace_ms", "300", "int") + prop("radius", "3", "int") +
              prop("text", "Hello there.")),
        thing('id="3" name="bren" class="npc" x="160" y="96"',
              prop("move", "patrol") + prop("path", "route") + prop("facing", "left")),
        thing('id="4" name="route" x="160" y="96"', inside='<polyline points="0,0 64,0 64,48 0,48"/>'),
        thing('id="5" name="mira" type="npc" x="300" y="200"',
              prop("sprite", "tiles.png", "file") + prop("frame_width", "16", "int") +
              prop("frame_height", "32", "int")),
        thing('id="6" type="warp" x="352" y="224" width="16" height="16"',
              prop("map", "other.tmx", "file") + prop("spawn", "door")),
        thing('id="7" type="sign" x="64" y="16" width="32" height="16"', prop("text", "North.")),
        thing('id="8" gid="3221225478" x="200" y="120" width="16" height="16"'))
    return (HEADER % (w, h) + '<properties>' + prop("palette", "p.pcx", "file") + '</properties>\n' +
            tiles + '<layer name="ground"><data encoding="csv">' + ",".join(map(str, ground)) +
            '</data></layer>\n<layer name="walls"><data encoding="csv">' +
            ",".join(map(str, walls)) + '</data></layer>\n' + people +
            '<layer name="roof"><data encoding="base64" compression="zlib">' +
            base64.b64encode(zlib.compress(raw)).decode() + '</data></layer>\n</map>\n')


def many_characters():
    """400 characters on 24x18 cells (every fourth wanders), several asked onto one
    cell: most of the map is taken."""
    people = [thing('type="npc" x="%d" y="%d"' % ((i * 37) % 384, (i * 11) % 288),
                    prop("move", "wander") if i % 4 == 0 else "") for i in range(400)]
    return small_map(plain_tileset('tilecount="64" columns="8"'), [1] * (24 * 18),
                     objects(*people), 24, 18)


def far_objects():
    """Objects at the edge of what the reader takes: a billion pixels out."""
    people = objects(
        thing('id="1" name="hero" x="-1000000000" y="1000000000"', inside="<point/>"),
        thing('id="2" type="npc" x="1000000000" y="-1000000000"',
              prop("move", "patrol") + prop("path", "far")),
        thing('id="3" name="far" x="-1000000000" y="0"',
              inside='<polyline points="0,0 1000000000,1000000000 -1000000000,-1000000000"/>'),
        thing('id="4" type="warp" x="-1000000000" y="-1000000000" width="1000000000" '
              'height="1000000000"', prop("map", "m.tmx") + prop("spawn", "far")),
        thing('id="5" type="sign" gid="1" x="0" y="1000000000" width="1000000000" height="1000000000"',
              prop("text", "everywhere")))
    return small_map(plain_tileset('tilecount="64" columns="8"'), [1] * 12, people)


def tmx_seeds():
    raw = struct.pack("<12I", *CELLS)
    b64 = lambda b: base64.b64encode(b).decode()
    objects_layer = ('<group visible="0"><objectgroup name="o"><object id="1" name="hero" x="8" y="8">'
                     '<point/></object><object id="2" gid="2147483649" x="0" y="16"/><object id="3">'
                     '<polygon points="0,0 4,4 -2,5.5"/></object></objectgroup></group>\n')
    yield "csv", tmx_map('encoding="csv"', "\n" + ",".join(map(str, CELLS)) + "\n") + "\0" + TSX
    yield "base64", tmx_map('encoding="base64"', "\n  " + b64(raw) + "\n") + "\0" + TSX
    yield "zlib", tmx_map('encoding="base64" compression="zlib"', b64(zlib.compress(raw)),
                          objects_layer) + "\0" + TSX
    yield "gzip", tmx_map('encoding="base64" compression="gzip"',
                          b64(gzip.compress(raw, mtime=0))) + "\0" + TSX
    tiles = "".join('<tile gid="%d"/>' % c for c in CELLS)
    yield "tile_elements", tmx_map("", tiles) + "\0" + TSX
    yield "no_tsx", tmx_map('encoding="csv"', ",".join(["9"] * 12)).replace(
        '<tileset firstgid="1" source="t.tsx"/>\n', "")
    yield "level_builds_and_draws", playable_level()
    # No tileset and no palette: the level takes the fallback palette it is given.
    yield "no_tileset_at_all", small_map("", [0] * 12,
                                         objects(thing('name="hero" x="20" y="20"', inside="<point/>")))
    # Faults once let through: each is refused now, by the reader or the builder.
    yield "zlib_with_bytes_after_its_end", tmx_map('encoding="base64" compression="zlib"',
                                                   b64(zlib.compress(raw) + b"\0\0\0\0")) + "\0" + TSX
    yield "gzip_of_two_members", tmx_map('encoding="base64" compression="gzip"',
                                         b64(gzip.compress(raw, mtime=0) * 2)) + "\0" + TSX
    yield "animation_past_2_32_ms", small_map(animated([4294967295, 2]), [1] * 12)
    yield "animation_of_a_day", small_map(animated([86399999, 1]), [1, 2, 0x80000001, 1] * 3)
    yield "tile_far_down_a_wide_spacing", small_map(
        plain_tileset('tilecount="70000" columns="1" spacing="65520"'), [1, 65537] + [1] * 10)
    yield "margin_past_the_picture", small_map(
        plain_tileset('tilecount="4" columns="1" margin="65536"'), [1] * 12)
    yield "tilecount_past_the_declared_picture", small_map(
        plain_tileset('tilecount="100" columns="8"').replace(
            '<image source="tiles.pcx"/>', '<image source="tiles.pcx" width="128" height="128"/>'),
        [1] * 12)
    yield "object_coordinates_huge", small_map(
        plain_tileset('tilecount="64" columns="8"'), [1] * 12,
        objects(thing('id="1" name="hero" x="1e300" y="4e10"', inside="<point/>")))
    yield "objects_a_billion_pixels_out", far_objects()
    yield "many_characters", many_characters()
    yield "read_only_200x200", (HEADER % (200, 200) + plain_tileset('tilecount="64" columns="8"') +
                                '<layer name="g"><data encoding="base64" compression="zlib">' +
                                b64(zlib.compress(struct.pack("<I", 1) * 40000)) +
                                '</data></layer>\n</map>\n')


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
