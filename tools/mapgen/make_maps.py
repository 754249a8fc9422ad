#!/usr/bin/env python3
"""Writes the sample world in maps/: the two tilesets (.tsx) and the two maps (.tmx).

The village is laid out as one character per cell in village_layout.txt; this script turns
that sketch into the ground, details and tops layers (shore edges, tree crowns, grass and
path variants), adds the house, the fenced garden and the objects, and writes the files the
way Tiled 1.8 writes them, so that opening and saving them in Tiled changes nothing.
The house interior is small enough to be drawn here in code.

Usage: tools/mapgen/make_maps.py [MAPS_DIR]   (default: maps/ of this checkout)
The pictures are drawn separately, by scripts/map-art.sh.
"""
import os
import random
import sys
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TILE = 16

# Local tile ids of maps/village.bmp (art/village.txt draws them in this order).
V = dict(grass=0, grass_tufts=1, grass_clover=2, grass_dark=3, path=4, path_pebbles=5,
         sand=6, sand_shells=7, water=8, flowers_pink=12, flowers_yellow=13,
         flowers_blue=14, reeds=15,
         shore_n=16, shore_s=17, shore_w=18, shore_e=19,
         shore_nw=20, shore_ne=21, shore_sw=22, shore_se=23,
         inner_nw=24, inner_ne=25, inner_sw=26, inner_se=27,
         rock=28, rocks_small=29, bush=30, stump=31,
         fence_top=32, fence_top_post_left=33, fence_top_post_right=34,
         fence_left=35, fence_right=36, fence_corner_left=37, fence_corner_right=38,
         sign=39, crown=40, trunk=41,
         wall_left=42, wall_window=43, wall=44, door=45, wall_right=46,
         ridge_left=48, ridge=49, ridge_right=50, eave_left=51, eave=52, eave_right=53,
         ridge_chimney=54, barrel=55, gate=47, gate_open=56, reeds_key=57)
VILLAGE_BLOCKED = ["water", "rock", "rocks_small", "bush", "stump", "sign", "trunk",
                   "wall_left", "wall_window", "wall", "wall_right",
                   "eave_left", "eave", "eave_right", "barrel"]
# Each fence piece walls the edge of its cell it is drawn along.
VILLAGE_WALLS = {"fence_top": ["up"], "fence_top_post_left": ["up"],
                 "fence_top_post_right": ["up"], "fence_left": ["left"],
                 "fence_right": ["right"], "fence_corner_left": ["up", "left"],
                 "fence_corner_right": ["up", "right"], "gate": ["up"]}
WATER_FRAMES = [8, 9, 10, 11]
WATER_FRAME_MS = 250

# Local tile ids of maps/interior.bmp (art/interior.txt).
I = dict(floor=0, floor_knots=1, wall_face=2, wall_window=3, wall_top=4, wall_shelf=5,
         mat=6, doorway=7, table_left=8, table_right=9, chair=10, bed_head=11,
         bed_foot=12, rug_tl=13, rug_tr=14, rug_bl=15, rug_br=16, plant=17, chest=18,
         stool=19)
INTERIOR_BLOCKED = ["wall_face", "wall_window", "wall_top", "wall_shelf", "doorway",
                    "table_left", "table_right", "chair", "bed_head", "bed_foot", "plant",
                    "chest", "stool"]


# ---------------------------------------------------------------------------------------------
# Writing files the way Tiled 1.8.2 does (one-space indents, properties sorted by name).

def prop(name, value, kind=None):
    return (name, value, kind)


def properties_xml(props, indent):
    if not props:
        return []
    pad = " " * indent
    lines = [pad + "<properties>"]
    for name, value, kind in sorted(props):
        kind_attr = "" if kind is None else ' type="%s"' % kind
        lines.append('%s <property name=%s%s value=%s/>' % (pad, quoteattr(name), kind_attr,
                                                             quoteattr(str(value))))
    lines.append(pad + "</properties>")
    return lines


def tileset_xml(name, image, columns, rows, tile_props, animations):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<tileset version="1.8" tiledversion="1.8.2" name="%s" tilewidth="%d" '
             'tileheight="%d" tilecount="%d" columns="%d">'
             % (name, TILE, TILE, columns * rows, columns),
             ' <image source="%s" trans="000000" width="%d" height="%d"/>'
             % (image, columns * TILE, rows * TILE)]
    for tile_id in sorted(set(tile_props) | set(animations)):
        lines.append(' <tile id="%d">' % tile_id)
        lines += properties_xml(tile_props.get(tile_id, []), 2)
        if tile_id in animations:
            lines.append("  <animation>")
            for frame, duration in animations[tile_id]:
                lines.append('   <frame tileid="%d" duration="%d"/>' % (frame, duration))
            lines.append("  </animation>")
        lines.append(" </tile>")
    lines.append("</tileset>")
    return "\n".join(lines) + "\n"


def tile_properties(ids, blocked, walls):
    table = {}
    for name in blocked:
        table.setdefault(ids[name], []).append(prop("blocked", "true", "bool"))
    for name, sides in walls.items():
        for side in sides:
            table.setdefault(ids[name], []).append(prop("wall_" + side, "true", "bool"))
    return table


class Objects:
    """The objects layer: points, rectangles and polylines placed by cell."""

    def __init__(self):
        self.items = []

    def point(self, name, cell, kind=None, props=()):
        x, y = cell
        self.items.append(dict(name=name, kind=kind, x=x * TILE + 8, y=y * TILE + 8,
                               props=list(props), shape="point"))

    def rectangle(self, name, cell, kind=None, props=(), size=(1, 1)):
        x, y = cell
        self.items.append(dict(name=name, kind=kind, x=x * TILE, y=y * TILE, w=size[0] * TILE,
                               h=size[1] * TILE, props=list(props), shape="rectangle"))

    def polyline(self, name, cells):
        x0, y0 = cells[0]
        points = " ".join("%d,%d" % ((x - x0) * TILE, (y - y0) * TILE) for x, y in cells)
        self.items.append(dict(name=name, kind=None, x=x0 * TILE + 8, y=y0 * TILE + 8,
                               props=[], shape="polyline", points=points))

    def xml(self, layer_id):
        lines = [' <objectgroup id="%d" name="objects">' % layer_id]
        for object_id, item in enumerate(self.items, start=1):
            attributes = 'id="%d" name=%s' % (object_id, quoteattr(item["name"]))
            if item["kind"]:
                attributes += ' type="%s"' % item["kind"]
            attributes += ' x="%d" y="%d"' % (item["x"], item["y"])
            if item["shape"] == "rectangle":
                attributes += ' width="%d" height="%d"' % (item["w"], item["h"])
            if item["shape"] == "rectangle" and not item["props"]:
                lines.append("  <object %s/>" % attributes)
                continue
            lines.append("  <object %s>" % attributes)
            lines += properties_xml(item["props"], 3)
            if item["shape"] == "point":
                lines.append("   <point/>")
            elif item["shape"] == "polyline":
                lines.append('   <polyline points="%s"/>' % item["points"])
            lines.append("  </object>")
        lines.append(" </objectgroup>")
        return lines


def layer_xml(layer_id, name, grid):
    height, width = len(grid), len(grid[0])
    lines = [' <layer id="%d" name="%s" width="%d" height="%d">' % (layer_id, name, width, height),
             '  <data encoding="csv">']
    rows = [",".join(str(gid) for gid in row) for row in grid]
    lines.append(",\n".join(rows))
    lines += ["</data>", " </layer>"]
    return lines


def map_xml(width, height, tilesets, layers, objects, after_objects, props=()):
    """layers before the object layer, then the objects, then the layers drawn over them;
    `props` are the map's own custom properties."""
    layer_count = len(layers) + 1 + len(after_objects)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" '
             'renderorder="right-down" width="%d" height="%d" tilewidth="%d" tileheight="%d" '
             'infinite="0" nextlayerid="%d" nextobjectid="%d">'
             % (width, height, TILE, TILE, layer_count + 1, len(objects.items) + 1)]
    lines += properties_xml(list(props), 1)
    for firstgid, source in tilesets:
        lines.append(' <tileset firstgid="%d" source="%s"/>' % (firstgid, source))
    layer_id = 1
    for name, grid in layers:
        lines += layer_xml(layer_id, name, grid)
        layer_id += 1
    lines += objects.xml(layer_id)
    layer_id += 1
    for name, grid in after_objects:
        lines += layer_xml(layer_id, name, grid)
        layer_id += 1
    lines.append("</map>")
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------------------------------------
# The village.

def empty(width, height):
    return [[None] * width for _ in range(height)]


def shore_tile(is_water, x, y):
    """The grass edge laid over a water cell, from which of its neighbours are land."""
    land = {d: not is_water(x + dx, y + dy) for d, (dx, dy) in
            dict(n=(0, -1), s=(0, 1), w=(-1, 0), e=(1, 0),
                 nw=(-1, -1), ne=(1, -1), sw=(-1, 1), se=(1, 1)).items()}
    if (land["n"] and land["s"]) or (land["w"] and land["e"]):
        raise SystemExit("the pond is one cell thin at (%d, %d)" % (x, y))
    for corner in ("nw", "ne", "sw", "se"):
        if land[corner[0]] and land[corner[1]]:
            return V["shore_" + corner]
    for side in ("n", "s", "w", "e"):
        if land[side]:
            return V["shore_" + side]
    for corner in ("nw", "ne", "sw", "se"):
        if land[corner]:
            return V["inner_" + corner]
    return None


def village_tiles(layout, rng):
    height, width = len(layout), len(layout[0])
    ground, details, tops = empty(width, height), empty(width, height), empty(width, height)

    def is_water(x, y):
        inside = 0 <= x < width and 0 <= y < height
        return not inside or layout[y][x] == "~"

    grass_weights = [(V["grass"], 65), (V["grass_tufts"], 20), (V["grass_clover"], 15)]
    on_grass = {"T": V["trunk"], "R": V["rock"], "r": V["rocks_small"], "B": V["bush"],
                "u": V["stump"], "S": V["sign"], "b": V["barrel"], "|": V["reeds"]}
    flowers = [V["flowers_pink"], V["flowers_yellow"], V["flowers_blue"]]
    for y, row in enumerate(layout):
        for x, c in enumerate(row):
            grass = rng.choices([t for t, _ in grass_weights], [w for _, w in grass_weights])[0]
            if c == "~":
                ground[y][x] = V["water"]
                details[y][x] = shore_tile(is_water, x, y)
            elif c == "=":
                ground[y][x] = V["path_pebbles"] if rng.random() < 0.2 else V["path"]
            elif c == ":" or (c in "Rr" and ":" in row[max(0, x - 1):x + 2]):
                ground[y][x] = V["sand_shells"] if rng.random() < 0.15 else V["sand"]
            elif c in ";T":
                ground[y][x] = V["grass_dark"]
            else:
                ground[y][x] = grass
            if c == "*":
                details[y][x] = rng.choice(flowers)
            elif c in on_grass:
                details[y][x] = on_grass[c]
            if c == "T" and y > 0:
                tops[y - 1][x] = V["crown"]
    return ground, details, tops


def add_house(details, tops, left, ridge_row):
    """A house five cells wide: the ridge (walked behind), the eaves, the wall with the door."""
    tops[ridge_row][left:left + 5] = [V["ridge_left"], V["ridge_chimney"], V["ridge"],
                                      V["ridge"], V["ridge_right"]]
    tops[ridge_row + 1][left:left + 5] = [V["eave_left"], V["eave"], V["eave"], V["eave"],
                                          V["eave_right"]]
    details[ridge_row + 2][left:left + 5] = [V["wall_left"], V["wall_window"], V["door"],
                                             V["wall_window"], V["wall_right"]]
    return (left + 2, ridge_row + 2)  # the door cell


def add_garden(details, left, top, right, bottom, gate_column):
    """A fenced garden: inside cells left..right, top..bottom; the fence below the bottom row
    stands on the top edge of the row beneath, with a closed gate between two posts.
    Returns the gate's cell."""
    details[top][left] = V["fence_corner_left"]
    details[top][right] = V["fence_corner_right"]
    for x in range(left + 1, right):
        details[top][x] = V["fence_top"]
    for y in range(top + 1, bottom + 1):
        details[y][left] = V["fence_left"]
        details[y][right] = V["fence_right"]
    below = bottom + 1
    for x in range(left, right + 1):
        if x == gate_column:
            details[below][x] = V["gate"]
            continue
        if x == left or x == gate_column + 1:
            details[below][x] = V["fence_top_post_left"]
        elif x == right or x == gate_column - 1:
            details[below][x] = V["fence_top_post_right"]
        else:
            details[below][x] = V["fence_top"]
    # Rows of flowers, with a walk down the middle from the gate.
    for y in range(top + 1, bottom + 1, 2):
        for x in range(left + 1, right):
            if x != gate_column:
                details[y][x] = [V["flowers_pink"], V["flowers_yellow"]][(y // 2) % 2]
    return (gate_column, below)


def to_gids(grid, firstgid):
    return [[0 if t is None else t + firstgid for t in row] for row in grid]


KEY_REEDS = (36, 27)  # the reeds where the story's key lies (a cell of village_layout.txt)

STRING = None
FILE = "file"
INT = "int"

TEXT_SIGN = ("North: Tam and Ada's house. East: the pond. West: the old road out of "
             "the village.")
TEXT_BREN = ("Morning! I'm Bren, the smith. The forge is cold today, so I'm minding the "
             "crossroads instead. If you're new here, read the sign: it knows the way "
             "better than I do.")
TEXT_MIRA = ("Have you seen the pond? The water glitters when the sun is out. I count the "
             "frogs, but they never sit still long enough.")
TEXT_TAM = ("Mind the gate, friend. I walk round this garden every morning and every "
            "evening, and I have never once found the fence broken. Still, a fence you stop "
            "checking is a fence that breaks. Ada says I love the fence more than the "
            "flowers. She may be right. Go and say hello to her; the door is open.")
TEXT_TAM_GARDEN = ("My flowers! I'd forgotten how they smell up close. Mind where you step, "
                   "friend.")
TEXT_ADA = ("Oh, a visitor! Wipe your feet on the mat, please. Tam is out walking round "
            "his fence again, I suppose. Help yourself at the table, the bread is fresh.")


def npc(move, sprite, facing, text, extra=()):
    return [prop("move", move), prop("sprite", sprite, FILE), prop("facing", facing),
            prop("text", text)] + list(extra)


def village_map():
    with open(os.path.join(HERE, "village_layout.txt")) as f:
        layout = [line.rstrip("\n") for line in f if line.strip()]
    if len({len(row) for row in layout}) != 1:
        raise SystemExit("village_layout.txt: rows of different lengths")
    rng = random.Random(9)
    ground, details, tops = village_tiles(layout, rng)
    door = add_house(details, tops, left=20, ridge_row=10)
    gate = add_garden(details, left=29, top=11, right=35, bottom=15, gate_column=32)
    # The story (maps/village.lua): Ada's key lies in the reeds where the path meets the pond.
    if layout[KEY_REEDS[1]][KEY_REEDS[0]] != "|":
        raise SystemExit("village_layout.txt: no reeds at %s for the key" % (KEY_REEDS,))
    details[KEY_REEDS[1]][KEY_REEDS[0]] = V["reeds_key"]

    objects = Objects()
    objects.point("hero", (8, 20))
    objects.rectangle("house_door", door, "warp",
                      [prop("map", "house.tmx", FILE), prop("spawn", "from_village")])
    objects.point("from_house", (door[0], door[1] + 1))
    objects.point("signpost", (19, 21), "sign", [prop("text", TEXT_SIGN)])
    objects.point("bren", (20, 19), "npc", npc("stand", "villager_bren.bmp", "down", TEXT_BREN))
    objects.point("mira", (38, 21), "npc",
                  npc("wander", "villager_mira.bmp", "left", TEXT_MIRA,
                      [prop("pace_ms", 1500, INT), prop("radius", 3, INT)]))
    objects.point("tam", (28, 17), "npc",
                  npc("patrol", "villager_tam.bmp", "right", TEXT_TAM,
                      [prop("path", "tam_round"), prop("on_talk", "talk_tam")]))
    objects.polyline("tam_round", [(28, 17), (37, 17), (37, 10)])
    # The story's objects: Tam among his flowers once the gate is open (the script hides
    # him until then), and the places where a step calls the script.
    objects.point("tam_in_garden", (33, 12), "npc",
                  npc("stand", "villager_tam.bmp", "down", TEXT_TAM_GARDEN,
                      [prop("on_talk", "talk_tam")]))
    objects.rectangle("reeds", (KEY_REEDS[0], KEY_REEDS[1]), "trigger",
                      [prop("on_step", "at_reeds")], size=(1, 2))
    objects.rectangle("gate", gate, "trigger", [prop("on_step", "at_gate")])
    objects.rectangle("garden", (30, 12), "trigger", [prop("on_step", "in_garden")],
                      size=(5, 4))

    height, width = len(layout), len(layout[0])
    return map_xml(width, height, [(1, "village.tsx")],
                   [("ground", to_gids(ground, 1)), ("details", to_gids(details, 1))],
                   objects, [("tops", to_gids(tops, 1))],
                   [prop("script", "village.lua", FILE)])


# ---------------------------------------------------------------------------------------------
# The inside of the house.

def house_map():
    width, height = 12, 9
    rng = random.Random(10)
    ground, details, tops = empty(width, height), empty(width, height), empty(width, height)
    for y in range(height):
        for x in range(width):
            if y == 0 or x in (0, width - 1) or y == height - 1:
                ground[y][x] = I["wall_top"]
            elif y == 1:
                ground[y][x] = I["wall_face"]
            else:
                ground[y][x] = I["floor_knots"] if rng.random() < 0.2 else I["floor"]
    door_x = 6
    ground[1][3], ground[1][8], ground[1][5] = I["wall_window"], I["wall_window"], I["wall_shelf"]
    ground[height - 1][door_x] = I["doorway"]
    ground[height - 2][door_x] = I["mat"]
    for (x, y), name in {(5, 4): "rug_tl", (6, 4): "rug_tr", (5, 5): "rug_bl",
                         (6, 5): "rug_br"}.items():
        ground[y][x] = I[name]
    for (x, y), name in {(2, 3): "table_left", (3, 3): "table_right", (2, 4): "chair",
                         (4, 3): "stool", (9, 2): "bed_head", (9, 3): "bed_foot",
                         (10, 2): "chest", (1, 6): "plant", (10, 6): "plant"}.items():
        details[y][x] = I[name]

    objects = Objects()
    objects.rectangle("front_door", (door_x, height - 2), "warp",
                      [prop("map", "village.tmx", FILE), prop("spawn", "from_house")])
    objects.point("from_village", (door_x, height - 3))
    objects.point("ada", (3, 5), "npc", npc("stand", "villager_ada.bmp", "down", TEXT_ADA,
                                            [prop("on_talk", "talk_ada")]))
    return map_xml(width, height, [(1, "interior.tsx")],
                   [("ground", to_gids(ground, 1)), ("details", to_gids(details, 1))],
                   objects, [("tops", to_gids(tops, 1))],
                   [prop("script", "house.lua", FILE)])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "maps")
    village_anim = {V["water"]: [(f, WATER_FRAME_MS) for f in WATER_FRAMES]}
    files = {
        "village.tsx": tileset_xml("village", "village.bmp", 8, 8,
                                   tile_properties(V, VILLAGE_BLOCKED, VILLAGE_WALLS),
                                   village_anim),
        "interior.tsx": tileset_xml("interior", "interior.bmp", 8, 3,
                                    tile_properties(I, INTERIOR_BLOCKED, {}), {}),
        "village.tmx": village_map(),
        "house.tmx": house_map(),
    }
    for name, text in files.items():
        with open(os.path.join(out, name), "w") as f:
            f.write(text)
    print("wrote " + ", ".join(sorted(files)) + " in " + out)


if __name__ == "__main__":
    main()
