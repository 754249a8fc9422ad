#!/usr/bin/env python3
"""Writes the small seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The seeds are made here from scratch (no picture or file from elsewhere): a few
valid files of each kind the targets read, and the edge cases the readers must
get right, so that the fuzzer starts from inputs that reach deep into them.
Run it again after changing it; the files are committed.
"""
import base64
import gzip
import json
import random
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
    yield "jpeg_16x8", JPEG_16X8
    # The same with a frame header that claims 60000 x 60000 pixels.
    sof = JPEG_16X8.index(b"\xff\xc0")
    yield "jpeg_lying_frame_size", JPEG_16X8[:sof + 5] + bytes([0xEA, 0x60, 0xEA, 0x60]) + JPEG_16X8[sof + 9:]


# A 16 x 8 colour ramp of our own, written by jpgalleg's save_jpg_ex (quality 40,
# 4:1:1 sampling): Python has no JPEG writer of its own here.
JPEG_16X8 = bytes.fromhex(
    "ffd8ffe000104a46494600010100000100010000fffe003c47656e657261746564207573696e67204a504761"
    "6c6c656720322e362c20627920416e67656c6f204d6f74746f6c612c20323030302d32303036ffdb0084001a"
    "11131613101a1615161d1b1a1e27412a272323274f393c2f415e5363615c535b596875957f686e8d70595b82"
    "b1848d9a9fa7a9a7657db8c5b6a2c395a4a7a1011b1d1d2722274c2a2a4ca16b5b6ba1a1a1a1a1a1a1a1a1a1"
    "a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1ffc00011"
    "080008001003012200021101031101ffc401a200000105010101010101000000000000000001020304050607"
    "08090a0b100002010303020403050504040000017d01020300041105122131410613516107227114328191a1"
    "082342b1c11552d1f02433627282090a161718191a25262728292a3435363738393a434445464748494a5354"
    "55565758595a636465666768696a737475767778797a838485868788898a92939495969798999aa2a3a4a5a6"
    "a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3"
    "f4f5f6f7f8f9fa0100030101010101010101010000000000000102030405060708090a0b1100020102040403"
    "040705040400010277000102031104052131061241510761711322328108144291a1b1c109233352f0156272"
    "d10a162434e125f11718191a262728292a35363738393a434445464748494a535455565758595a6364656667"
    "68696a737475767778797a82838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7"
    "b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9faffda000c03"
    "010002110311003f00ad169bed56e2d37daac455722a89d5918e16bccfffd9"
)


# --- model runs (first byte: even = message queue, odd = map and hero)


def model_seeds():
    yield "queue_fill_and_drain", bytes([0, 3, 79, 0]) + bytes(range(64)) + bytes([4, 80, 2])
    yield "queue_front_and_back", bytes([2, 0, 1, 2, 3, 4, 1, 9, 9, 9, 9, 2, 2, 2, 3, 70, 1, 4, 10])
    yield "world_walk_and_draw", bytes([1, 5, 5, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 2,
                                        3, 2, 1, 5, 130, 20, 20, 1, 5, 130, 5, 130, 5, 130, 5, 130, 7])
    yield "world_place_move_remove", bytes([3, 6, 4, 5, 0, 4, 0, 3, 0, 0, 0, 0, 1, 1,
                                            0, 1, 3, 3, 1, 1, 2, 2, 3, 3, 0, 2, 0, 0, 1, 0, 3])
    yield "world_blocked_tiles", bytes([5, 3, 3, 5, 0, 15, 1, 1, 9, 9, 9, 9, 1, 1, 3, 0, 1, 3, 2])


# --- TMX maps (the map text, then a NUL and the text of t.tsx when there is one, then
# a NUL and the text served for any .tx template)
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


def zstd_raw(data):
    """One zstd frame holding `data` as a raw (stored) block: made by hand, so that
    no zstd module is needed, and the reader's zstd path is reached all the same."""
    assert len(data) < 256 + 65536
    if len(data) < 256:
        header = bytes([0x20, len(data)])  # single segment, a 1-byte content size
    else:
        header = bytes([0x60]) + struct.pack("<H", len(data) - 256)
    block = struct.pack("<I", 1 | len(data) << 3)[:3]  # the last block, raw
    return b"\x28\xb5\x2f\xfd" + header + block + data


TEMPLATE = ('<?xml version="1.0"?>\n<template>\n <tileset firstgid="5" source="t.tsx"/>\n'
            ' <object name="crate" type="npc" gid="1073741830" width="16" height="16" rotation="45">'
            '<properties><property name="move" value="wander"/></properties></object>\n</template>\n')


def reader_feature_seeds():
    """Maps with what Tiled writes beyond one sheet of grid-sized tiles."""
    b64 = lambda b: base64.b64encode(b).decode()
    raw = struct.pack("<12I", *CELLS)
    yield "zstd", tmx_map('encoding="base64" compression="zstd"', b64(zstd_raw(raw))) + "\0" + TSX
    yield "tiles_of_another_size", small_map(
        '<tileset firstgid="1" name="big" tilewidth="32" tileheight="48" tilecount="8" columns="4">'
        '<tileoffset x="-8" y="4"/><image source="tiles.png" width="128" height="128"/>'
        '<tile id="1"><objectgroup draworder="index"><object id="1" x="0" y="24" width="32" '
        'height="24"/><object id="2" x="2" y="2"><polyline points="0,0 8,8"/></object>'
        '</objectgroup></tile></tileset>\n', [1, 2, 0x80000003, 4] * 3)
    yield "image_collection", small_map(
        '<tileset firstgid="1" name="pics" tilewidth="128" tileheight="128" tilecount="2" '
        'columns="0"><grid orientation="orthogonal" width="1" height="1"/>'
        '<tile id="0"><image width="128" height="128" source="tiles.png"/></tile>'
        '<tile id="5" type="tree"><image source="tiles.pcx"/></tile></tileset>\n', [1, 6, 0, 1] * 3,
        objects(thing('id="1" gid="6" x="16" y="32" width="128" height="128"')))
    chunks = ('<chunk x="-16" y="0" width="4" height="2">' + ",".join(["1"] * 8) + '</chunk>'
              '<chunk x="0" y="-16" width="2" height="2">2,0,0,3</chunk>')
    yield "infinite", (
        '<?xml version="1.0"?>\n<map orientation="orthogonal" infinite="1" width="30" height="20" '
        'tilewidth="16" tileheight="16">\n' + plain_tileset('tilecount="64" columns="8"') +
        '<layer name="g" width="30" height="20"><data encoding="csv">' + chunks + '</data></layer>\n'
        '<layer name="z" width="30" height="20"><data encoding="base64" compression="zstd">'
        '<chunk x="0" y="0" width="1" height="1">' + b64(zstd_raw(struct.pack("<I", 4))) +
        '</chunk></data></layer>\n' +
        objects(thing('id="1" name="hero" x="-200" y="-200"', inside="<point/>")) +
        '<imagelayer name="sky" offsetx="-256"><image source="tiles.png"/></imagelayer>\n</map>\n')
    yield "templates", small_map(
        '<tileset firstgid="1" source="t.tsx"/>\n', [1] * 12,
        objects(thing('id="1" template="tpl/crate.tx" x="16" y="16"'),
                thing('id="2" template="tpl/crate.tx" name="own" gid="2" x="32" y="32"',
                      prop("move", "still")),
                thing('id="3" template="other.tx" x="48" y="16"', inside="<point/>"))) + \
        "\0" + TSX + "\0" + TEMPLATE
    yield "image_layers_and_groups", (
        HEADER.replace('tileheight="16"', 'tileheight="16" backgroundcolor="#27b99a" '
                       'parallaxoriginx="8" parallaxoriginy="-4"') % (4, 3) +
        plain_tileset('tilecount="64" columns="8"') +
        '<imagelayer name="far" parallaxx="0.5" parallaxy="0" repeatx="1" repeaty="1" '
        'opacity="0.5" tintcolor="#80ff8000"><image source="tiles.png"/></imagelayer>\n'
        '<group name="g" offsetx="4.5" offsety="-3" opacity="0.75" tintcolor="#ff808080" '
        'parallaxx="2"><layer name="t" width="4" height="3" offsetx="1" visible="1">'
        '<data encoding="csv">' + ",".join(["1"] * 12) + '</data></layer>'
        '<objectgroup name="o" draworder="index">' +
        thing('id="1" name="hero" x="20" y="20" rotation="-10.5"', inside="<point/>") +
        '</objectgroup><imagelayer name="none"/></group>\n</map>\n')


def tmx_seeds():
    yield from reader_feature_seeds()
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


# --- a map world through the engine (fuzz_session)
#
# FuzzedDataProvider takes whole numbers from the end of the input and strings from
# its front, so a seed is written as the choices the run makes, in its order, with
# the same ranges as fuzz/support/SessionModelRun.cpp and SessionMapPlan.cpp. The
# corpus's grown_* files are not made here: they are inputs a 5-minute run kept that
# take doors through the frame loop and through steps, beside reloads and refusals.


class Choices:
    def __init__(self):
        self.front = bytearray()  # strings, in the order they are taken
        self.back = bytearray()   # numbers' bytes, in the order they are taken

    def pick(self, low, high, value):
        """ConsumeIntegralInRange(low, high) giving `value`: as many bytes as the range needs."""
        assert low <= value <= high, (low, value, high)
        span, offset, used = high - low, 0, 0
        while offset < 64 and (span >> offset) > 0:
            used += 1
            offset += 8
        self.back += bytes(((value - low) >> (8 * (used - 1 - i))) & 0xFF for i in range(used))

    def flag(self, on):
        self.pick(0, 255, 1 if on else 0)

    def u32(self, value):
        self.pick(0, 2**32 - 1, value)

    def text(self, s):
        """ConsumeRandomLengthString: a backslash doubled, a backslash and another byte end it."""
        self.front += s.encode("latin-1").replace(b"\\", b"\\\\") + b"\\;"

    def data(self):
        return bytes(self.front) + bytes(reversed(self.back))


KEYS = ["up", "down", "left", "right", "w", "a", "s", "d", "space", "enter", "enter_pad", "esc"]
SAYINGS = {"": 0, "Hello.": 1, "long": 2}


def cell(c, at, w, h):
    c.pick(-1, w, at[0])
    c.pick(-1, h, at[1])


def saying(c, text):
    if text in SAYINGS:
        c.pick(0, 3, SAYINGS[text])
    else:
        c.pick(0, 3, 3)
        c.text(text)


def plan(c, w, h, walls=(), closed=False, hero=None, people=(), signs=(), spots=(), doors=(),
         over=False, animation_ms=200):
    """A map plan as MapPlan::draw takes it. walls: (x, y, gid 2..5) or, closed, (x, y) open;
    people: dicts; signs: (x, y, w, h, text); spots: {name: (x, y)};
    doors: (x, y, wide, tall, target 0..3, spelling 0..4, spawn 0..3)."""
    c.pick(1, 24, w)
    c.pick(1, 24, h)
    c.pick(0, 7, 0 if closed else 1)
    c.pick(0, min(48, w * h), len(walls))
    for wall in walls:
        c.pick(0, w * h - 1, wall[1] * w + wall[0])
        if not closed:
            c.pick(2, 5, wall[2])
    c.flag(over)
    if over:
        for _ in range(0, w * h, 4):
            c.pick(0, 9, 3)
    c.pick(1, 1000, animation_ms)
    c.pick(0, 3, 1 if hero else 0)
    cell(c, hero or (0, 0), w, h)
    c.pick(0, 10, len(people))
    for p in people:
        move = {"stand": 0, "wander": 1, "patrol": 2}[p.get("move", "stand")]
        cell(c, p["at"], w, h)
        c.pick(0, 2, move)
        saying(c, p.get("text", ""))
        c.pick(1, 2000, p.get("pace", 300))
        c.pick(0, 6, p.get("radius", 2))
        if move == 2:
            c.pick(1, 4, len(p["path"]))
            for x, y in p["path"]:
                c.pick(-w, w, x)
                c.pick(-h, h, y)
        c.pick(0, 4, p.get("facing", 0))
        c.flag(p.get("class", False))
    c.pick(0, 3, len(signs))
    for x, y, sw, sh, text in signs:
        cell(c, (x, y), w, h)
        c.pick(1, 3, sw)
        c.pick(1, 3, sh)
        saying(c, text)
    for name in ("arrive", "back"):
        c.pick(0, 3, 1 if name in spots else 0)
        if name in spots:
            cell(c, spots[name], w, h)
    c.pick(0, 4, len(doors))
    for x, y, wide, tall, target, spelling, spawn in doors:
        cell(c, (x, y), w, h)
        c.pick(0, 3, 0 if wide else 1)
        c.pick(0, 3, 0 if tall else 1)
        c.pick(0, 3, target)
        c.pick(0, 4, spelling)
        c.pick(0, 3, spawn)


def start(c, maps, spelling=0, seed=7, clock=1000, near_wrap=False):
    """Before it: c.pick(2, 3, maps) and the three plans; see session_seeds."""
    c.pick(0, 3, spelling)
    c.u32(seed)
    c.flag(near_wrap)
    c.pick(0, 2000 if near_wrap else 5000, clock)


def key(c, name, ascii_code=0):
    c.pick(0, 17, 0)
    if name in KEYS:
        c.pick(0, 13, KEYS.index(name))
    else:
        c.pick(0, 13, 12)
        c.pick(0, 126, name)
    c.pick(0, 255, ascii_code)


def dispatch(c):
    c.pick(0, 17, 5)


def frame(c, ms, how=3, fps_tick=False):
    """how: 0 runFrame, 1 update, 2 update+draw, 3 update+draw+show."""
    c.pick(0, 17, 7)
    if ms <= 40:
        c.pick(0, 3, 0)
        c.pick(0, 40, ms)
    elif ms <= 400:
        c.pick(0, 3, 1)
        c.pick(0, 400, ms)
    elif ms <= 100000:
        c.pick(0, 3, 2)
        c.pick(0, 100000, ms)
    else:
        c.pick(0, 3, 3)
        c.u32(ms)
    c.pick(0, 3, how)
    if how == 0:
        c.flag(fps_tick)


def step(c, direction, frames=5, how=3):
    """A walking key, its message, and frames enough for the step to end."""
    key(c, direction)
    dispatch(c)
    for _ in range(frames):
        frame(c, 130, how)


def rewrite(c, map_index, variant, seconds=2, **edit):
    """variant: 0 new plan (edit['plan'](c) draws it), 1 wall moved, 2 door removed,
    3 damaged, 4 removed, 5 saved again."""
    c.pick(0, 17, 11)
    c.pick(0, 2, map_index)
    c.pick(0, 5, variant)
    if variant == 0:
        edit["plan"](c)
    elif variant == 1:
        c.pick(0, edit["walls"] - 1, edit["wall"])
        c.pick(0, edit["cells"] - 1, edit["to"])
    elif variant == 2:
        c.pick(0, edit["doors"] - 1, edit["door"])
    elif variant == 3:
        c.pick(0, 65535, edit["at"])  # any map text here is 256 to 65535 bytes long
        c.pick(0, 2, edit["how"])
        if edit["how"] != 0:
            c.text(edit["bytes"])
    if variant != 4:
        c.pick(0, 3, seconds)


def stroll(c, direction, pace=130, held_frames=0):
    """An arrow key, then the engine's frames `pace` ms apart until its step has ended;
    or held down: the key again before each of `held_frames` frames."""
    c.pick(0, 17, 15)
    c.pick(0, 3, ["up", "down", "left", "right"].index(direction))
    c.pick(40, 200, pace)
    c.flag(held_frames > 0)
    if held_frames:
        c.pick(1, 24, held_frames)


def reload(c):
    c.pick(0, 17, 12)


def pass_door(c, doors, which):
    c.pick(0, 17, 13)
    c.pick(0, doors - 1, which)


def walk(c, direction):
    c.pick(0, 17, 14)
    c.pick(0, 3, ["up", "down", "left", "right"].index(direction))


def session_seeds():
    # Through a door and back: a.tmx's door at (5, 2) to b.tmx's "arrive", b's door back.
    c = Choices()
    c.pick(2, 3, 2)
    plan(c, 10, 8, walls=[(4, 4, 2), (7, 1, 3)], hero=(2, 2), spots={"back": (4, 2)},
         doors=[(5, 2, False, False, 1, 0, 0)],
         people=[{"at": (8, 6), "move": "wander", "text": "Hello.", "pace": 200}])
    plan(c, 12, 9, hero=(1, 1), spots={"arrive": (6, 4)}, doors=[(9, 4, False, False, 0, 1, 1)],
         people=[{"at": (3, 3), "move": "patrol", "path": [(4, 0), (4, 3)], "text": "long"}])
    plan(c, 3, 3)
    start(c, 2)
    for d in ["right", "right", "right"]:
        step(c, d)
    for d in ["right", "right", "right"]:
        step(c, d, how=0)
    pass_door(c, 1, 0)
    yield "walk_through_doors", c.data()

    # Talk: a wanderer beside the hero with text for several pages; keys while it talks.
    c = Choices()
    c.pick(2, 3, 2)
    plan(c, 8, 6, hero=(2, 2), signs=[(2, 4, 2, 1, "Well.")],
         people=[{"at": (3, 2), "move": "wander", "text": "long", "pace": 50, "radius": 2},
                 {"at": (1, 2), "text": "Hi there."}])
    plan(c, 4, 4)
    plan(c, 4, 4)
    start(c, 2, spelling=1)
    walk(c, "right")
    key(c, "space")
    for d in ["up", "left", "d"]:
        key(c, d)
        dispatch(c)
        frame(c, 300)
    for _ in range(6):
        key(c, "enter")
        frame(c, 200, 2)
    key(c, "left")
    dispatch(c)
    key(c, "space")
    frame(c, 2000, 3)
    step(c, "down")
    key(c, "enter_pad")
    yield "talk_while_they_wander", c.data()

    # Edits while it runs: a wall moved (the watch reloads), a save cut short (refused,
    # the notice says why), a good save again, a reload by hand, the file removed.
    c = Choices()
    c.pick(2, 3, 2)
    plan(c, 9, 7, walls=[(3, 3, 2), (5, 1, 4)], hero=(3, 2),
         people=[{"at": (6, 5), "text": "Hi."}])
    plan(c, 5, 5)
    plan(c, 5, 5)
    start(c, 2, spelling=2, clock=100)
    step(c, "down")
    rewrite(c, 0, 1, walls=2, wall=0, cells=63, to=3 * 9 + 3)
    frame(c, 300)
    rewrite(c, 0, 3, at=700, how=0)
    frame(c, 300)
    frame(c, 300, 0, fps_tick=True)
    rewrite(c, 0, 3, at=400, how=1, bytes="<layer name=\"x\">\x01&#9;")
    reload(c)
    rewrite(c, 0, 5, seconds=3)
    frame(c, 260)
    rewrite(c, 0, 4)
    reload(c)
    frame(c, 300)
    yield "edits_while_running", c.data()

    # Doors that refuse: to a missing map, to a missing spawn, to a map cut short; and
    # one to the map itself.
    c = Choices()
    c.pick(2, 3, 3)
    plan(c, 12, 6, hero=(1, 1), spots={"arrive": (8, 4)},
         doors=[(2, 1, False, False, 3, 0, 0), (1, 2, False, False, 2, 0, 3),
                (0, 1, False, False, 1, 2, 0), (6, 1, True, True, 0, 3, 0)])
    plan(c, 6, 6, spots={"arrive": (2, 2)})
    plan(c, 7, 5, spots={"arrive": (3, 3), "back": (1, 1)}, doors=[(4, 4, False, False, 0, 2, 1)])
    start(c, 3, spelling=3)
    for which in range(4):
        pass_door(c, 4, which)
    step(c, "right")
    step(c, "down")
    rewrite(c, 1, 3, at=300, how=2, bytes="")
    walk(c, "left")
    yield "doors_that_refuse", c.data()

    # No free cell: a 2 x 2 map with three people, then a map closed all over.
    c = Choices()
    c.pick(2, 3, 2)
    plan(c, 2, 2, hero=(0, 0), people=[{"at": (0, 0)}, {"at": (1, 0)}, {"at": (1, 1)},
                                       {"at": (0, 1), "move": "wander", "pace": 1}])
    plan(c, 3, 3, closed=True, walls=[(1, 1)])
    plan(c, 1, 1)
    start(c, 2)
    frame(c, 500, 3)
    step(c, "up")
    rewrite(c, 0, 0, plan=lambda c: plan(c, 1, 1, closed=True))
    frame(c, 300, 3)
    rewrite(c, 0, 0, plan=lambda c: plan(c, 3, 1, people=[{"at": (2, 0)}]))
    reload(c)
    step(c, "right")
    yield "no_free_cell", c.data()

    # Patrols, animated tiles and jumps of the clock, past its wrap.
    c = Choices()
    c.pick(2, 3, 2)
    plan(c, 24, 24, walls=[(x, 10, 3) for x in range(0, 24, 2)], over=True, hero=(12, 12),
         animation_ms=37,
         people=[{"at": (2, 2), "move": "patrol", "path": [(5, 0), (5, 5), (0, 5)], "text": "Ho."},
                 {"at": (20, 20), "move": "patrol", "path": [(-20, -3)]},
                 {"at": (12, 13), "move": "wander", "pace": 1, "radius": 6, "class": True}])
    plan(c, 4, 4)
    plan(c, 4, 4)
    start(c, 2, near_wrap=True, clock=700)
    for ms in [40, 400, 99999, 2**31 + 5, 130, 2**32 - 200, 7]:
        frame(c, ms, 0)
        frame(c, 130, 3)
    step(c, "up", how=2)
    yield "patrols_and_clock_jumps", c.data()

    # Strolls: a key, then the engine's frames until the step has ended. Through a door
    # into the map in rooms/, back through "../", on through a door in b whose spawn
    # is missing, and over a door to the map itself.
    c = Choices()
    c.pick(2, 3, 3)
    plan(c, 8, 6, hero=(1, 1), spots={"back": (1, 4)},
         doors=[(3, 1, False, False, 2, 0, 0), (5, 4, False, False, 0, 1, 1)],
         people=[{"at": (6, 2), "move": "wander", "pace": 90, "text": "Hm."}])
    plan(c, 6, 6, spots={"arrive": (2, 2)}, doors=[(3, 2, False, False, 2, 0, 3)])
    plan(c, 7, 5, spots={"arrive": (3, 3)}, doors=[(3, 1, False, False, 0, 2, 1)],
         signs=[(5, 3, 1, 1, "Rooms.")])
    start(c, 3)
    for d in ["right", "right", "up", "up", "right", "right", "right", "right"]:
        stroll(c, d, 130)
    for d in ["down", "right", "right", "up", "left"]:
        stroll(c, d, 45)
    key(c, "space")
    yield "strolls_through_doors", c.data()

    # A held arrow: a key in every frame, so the step after the one that ends on a door
    # comes before the update that takes it.
    c = Choices()
    c.pick(2, 3, 2)
    plan(c, 10, 4, hero=(1, 1), spots={"back": (1, 2)}, doors=[(4, 1, False, False, 1, 0, 0)])
    plan(c, 10, 4, spots={"arrive": (1, 1)}, doors=[(5, 1, False, False, 0, 0, 1)])
    plan(c, 3, 3)
    start(c, 2)
    stroll(c, "right", 40, held_frames=24)
    stroll(c, "right", 40, held_frames=24)
    stroll(c, "right", 130, held_frames=24)
    yield "held_arrow_over_doors", c.data()

    # Regression: a character whose text is a control character only was made to
    # listen though no box opened, and stood still for good.
    c = Choices()
    c.pick(2, 3, 2)
    plan(c, 6, 4, hero=(1, 1), people=[{"at": (1, 2), "move": "wander", "text": "\x07", "pace": 40}])
    plan(c, 3, 3)
    plan(c, 3, 3)
    start(c, 2)
    key(c, "space")
    frame(c, 400, 1)
    frame(c, 400, 1)
    yield "regression_text_with_nothing_visible", c.data()


# --- JSON maps (the map text, then a NUL and the text of a tileset file, then a NUL and
# the text of a template file): the target reads the map as maps/m.tmj and serves the
# tileset for any .tsj or .tsx, the template for any .tj or .tx.

def tmj_map(layers, extra=None, infinite=False, width=4, height=3):
    m = {"type": "map", "orientation": "orthogonal", "infinite": infinite, "width": width,
         "height": height, "tilewidth": 16, "tileheight": 16,
         "properties": [{"name": "palette", "type": "file", "value": "p.pcx"}],
         "tilesets": [{"firstgid": 1, "source": "t.tsj"},
                      {"firstgid": 9, "name": "e", "tilewidth": 16, "tileheight": 16, "margin": 1,
                       "spacing": 2, "columns": 2, "tilecount": 4, "image": "tiles.pcx",
                       "imagewidth": 36, "imageheight": 36}],
         "layers": layers}
    m.update(extra or {})
    return json.dumps(m, indent=1)


TSJ = json.dumps({"type": "tileset", "name": "t", "tilewidth": 16, "tileheight": 16,
                  "tilecount": 8, "columns": 4, "image": "tiles.png", "imagewidth": 64,
                  "imageheight": 32, "transparentcolor": "#ff00ff",
                  "tiles": [{"id": 5, "type": "water",
                             "animation": [{"tileid": 5, "duration": 200},
                                           {"tileid": 6, "duration": 200}]},
                            {"id": 2, "properties": [{"name": "blocked", "type": "bool",
                                                      "value": True}],
                             "objectgroup": {"type": "objectgroup", "objects": [
                                 {"id": 1, "x": 0, "y": 0, "width": 16, "height": 8}]}}]},
                 indent=1)
TJ = json.dumps({"type": "template", "tileset": {"firstgid": 1, "source": "t.tsj"},
                 "object": {"name": "npc", "type": "npc", "gid": 3, "width": 16, "height": 16,
                            "properties": [{"name": "text", "type": "string", "value": "Hi"}]}})


def tmj_seeds():
    raw = struct.pack("<12I", *CELLS)
    b64 = lambda b: base64.b64encode(b).decode()
    tiles = {"type": "tilelayer", "name": "g", "width": 4, "height": 3, "data": CELLS}
    objects = {"type": "group", "name": "top", "visible": False, "opacity": 0.5,
               "layers": [{"type": "objectgroup", "name": "o", "draworder": "index", "objects": [
                   {"id": 1, "name": "hero", "x": 8, "y": 8, "point": True},
                   {"id": 2, "gid": 2147483649, "x": 0, "y": 16, "width": 16, "height": 16},
                   {"id": 3, "polygon": [{"x": 0, "y": 0}, {"x": 4, "y": 4}, {"x": -2, "y": 5.5}]},
                   {"id": 4, "template": "npc.tj", "x": 32, "y": 32}]},
                   {"type": "imagelayer", "name": "sky", "image": "tiles.pcx", "repeatx": True,
                    "offsetx": 4, "parallaxx": 0.5, "tintcolor": "#80ff0000"}]}
    yield "array", tmj_map([tiles, objects]) + "\0" + TSJ + "\0" + TJ
    yield "base64", tmj_map([dict(tiles, encoding="base64", data=b64(raw))]) + "\0" + TSJ
    yield "zlib", tmj_map([dict(tiles, encoding="base64", compression="zlib",
                                data=b64(zlib.compress(raw)))]) + "\0" + TSJ
    yield "gzip", tmj_map([dict(tiles, encoding="base64", compression="gzip",
                                data=b64(gzip.compress(raw, mtime=0)))]) + "\0" + TSJ
    chunk = {"x": -4, "y": 2, "width": 4, "height": 3, "data": CELLS}
    yield "infinite", tmj_map([{"type": "tilelayer", "name": "g", "chunks": [
        chunk, dict(chunk, x=4, y=-3)]}, objects], infinite=True) + "\0" + TSJ + "\0" + TJ
    yield "level_builds_and_draws", tmj_map(
        [dict(tiles, data=[1] * 12), {"type": "objectgroup", "name": "o", "objects": [
            {"id": 1, "name": "hero", "x": 8, "y": 8, "point": True},
            {"id": 2, "template": "npc.tj", "x": 40, "y": 40}]}],
        {"backgroundcolor": "#203040"}) + "\0" + TSJ + "\0" + TJ


# --- map scripts (fuzz_script)
#
# The input is read as FuzzedDataProvider reads it: strings from the front (a
# backslash doubled, "\" and another byte ending one), numbers from the back. A
# seed is the script, then each step's bytes: which function and which step (the
# back), a name or a new version of the script (the front), and the bytes the
# world's answers take where the script asks it something ("world").

SCRIPT_FUNCTIONS = ["on_enter", "talk", "step", "go", "missing"]
SCRIPT_STEPS = ["enter", "talk", "step", "update", "closed", "answer", "walk", "reload", "stop"]


def lua_string(text):
    return text.replace("\\", "\\\\").encode("latin-1") + b"\\X"


def script_seed(source, steps):
    front = lua_string(source)
    back = []  # in the order they are read, the last byte of the input first
    for step in steps:
        kind = step[0]
        if kind == "world":
            back.extend(step[1])
            continue
        function = SCRIPT_FUNCTIONS.index(step[1]) if kind in ("talk", "step") else 0
        back += [function, SCRIPT_STEPS.index(kind)]
        if kind in ("talk", "step", "reload"):
            front += lua_string(step[-1])
        elif kind == "update":
            back += [step[1] >> 8, step[1] & 255]
        elif kind == "answer":
            back.append(step[1] + 1)
        elif kind == "walk":
            back.append(1 if step[1] else 0)
    return front + bytes(reversed(back))


STORY_SCRIPT = """count_talks = 0
function on_enter() set('entered', (get('entered') or 0) + 1) say('Welcome') end
function talk(name)
  count_talks = count_talks + 1
  local n = ask('Take the key, ' .. name .. '?', 'yes', 'no', 'later')
  if n == 1 then give('key') set('has_key', true) else say('As you wish.') end
  if take('key') then set_tile('gate', 3, 4, 0) end
  face(name, 'left') hide(name) show(name)
end
function step(name)
  wait(300) log('stepped on ' .. name)
  local arrived = walk_to('hero', 5, 6)
  local x, y, facing = hero()
  set('hero_x', x) set('facing', facing) log(tostring(arrived))
end
function go() warp('house', 'door') print(random(6), count('key'), get('entered')) end
"""

SANDBOX_SCRIPT = """function talk(name)
  local ok, e = pcall(function() while true do end end)
  local t = {} for i = 1, 1e9 do t[i] = string.rep(name, 100) end
end
function step(name)
  local co = coroutine.wrap(function(a) local b = coroutine.yield(a .. '!') error(b) end)
  log(co(name)) pcall(co, {}) say(string.format('%q', name))
end
function go()
  local f = load('return ...', 'piece', 't', {}) log(tostring(f(1)))
  xpcall(function() local x <close> = setmetatable({}, {__close = function() set('closed', true) end}) error('x') end,
         function(m) return m end)
  local function deep(n) return deep(n + 1) + 1 end deep(1)
end
"""


def script_seeds():
    yield "story", script_seed(STORY_SCRIPT, [
        ("enter",), ("update", 16), ("closed",),
        ("talk", "talk", "Ann"), ("answer", 1), ("world", [1, 1, 1, 1]),
        ("step", "step", "pond"), ("update", 400), ("world", [1]), ("walk", True),
        ("world", [0, 0, 0, 5, 0, 0, 0, 3]),
        ("talk", "go", "sign"), ("world", [1, 4]),
        ("talk", "talk", "Bob"), ("answer", 2), ("closed",), ("world", [0, 2]),
    ])
    yield "sandbox", script_seed(SANDBOX_SCRIPT, [
        ("talk", "talk", "x"), ("step", "step", "pond"), ("closed",),
        ("talk", "go", "sign"), ("update", 5),
    ])
    yield "reloads", script_seed(STORY_SCRIPT, [
        ("talk", "talk", "Ann"), ("reload", "function talk( end"),
        ("answer", 3), ("closed",),
        ("reload", "function talk(n) say(n) end set('version', 2)"),
        ("talk", "talk", "Ann"), ("talk", "missing", "x"), ("stop",), ("closed",),
    ])
    yield "refused", script_seed("say('too soon')", [])
    yield "bare_yield", script_seed(
        "function talk() coroutine.yield() end function step() wait(10) coroutine.yield() end",
        [("talk", "talk", "a"), ("step", "step", "b"), ("update", 20), ("update", 40)])


# --- scripts in a running map world (fuzz_story)
#
# Every choice of the target is a number FuzzedDataProvider takes from the back of
# the input and every text from the front; bytes that spell nothing in particular
# still make two maps, two scripts and a run. The seeds are fixed pseudo-random
# bytes of a few lengths, so that the first runs already reach deep.

def story_seeds():
    generator = random.Random(19)
    for length in (64, 256, 1024, 4096):
        yield "bytes_%d" % length, bytes(generator.randrange(256) for _ in range(length))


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
    for name, text in tmj_seeds():
        write("fuzz_tmj", name, text)
    for name, data in session_seeds():
        write("fuzz_session", name, data)
    for name, data in script_seeds():
        write("fuzz_script", name, data)
    for name, data in story_seeds():
        write("fuzz_story", name, data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
