"""Small Tiled maps for the end-to-end tests, and the pictures tavo must show for them.

Every map here uses one external tileset, tiles.tsx, over the run folder's own
tilepal.pcx (16x16 tiles, 8 columns by 4 rows): its palette is the art palette,
so the screen shows the same colours as in the built-in world. A layer is a list
of rows of tile numbers of that sheet (None: no tile); the GID is the number + 1.

The picture: a 320x224 window onto the map, cleared to colour 0, the layers under
the hero, the hero standing on the bottom edge of its cell, the layers over it,
shown at 2x from y = 32. The window is centred on the hero's cell where the map
allows and never shows outside the map.
"""

from harness import Canvas, SCREEN_H, SCREEN_W
from scene import CELL, FIELD_TOP, SCALE

VIEW_W, VIEW_H = 320, 224


def tsx(properties=None, animations=None):
    """tiles.tsx; `properties` maps a tile number to {name: "true"}, `animations`
    maps a tile number to [(frame tile number, milliseconds), ...]."""
    properties = properties or {}
    animations = animations or {}
    tiles = []
    for number in sorted(set(properties) | set(animations)):
        body = ""
        if number in properties:
            body += "  <properties>\n" + "".join(
                f'   <property name="{name}" type="bool" value="{value}"/>\n'
                for name, value in properties[number].items()) + "  </properties>\n"
        if number in animations:
            body += "  <animation>\n" + "".join(
                f'   <frame tileid="{frame}" duration="{ms}"/>\n'
                for frame, ms in animations[number]) + "  </animation>\n"
        tiles.append(f' <tile id="{number}">\n{body} </tile>\n')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<tileset version="1.8" tiledversion="1.8.2" name="tiles" tilewidth="16" '
            'tileheight="16" tilecount="32" columns="8">\n'
            ' <image source="tilepal.pcx" width="128" height="64"/>\n'
            + "".join(tiles) + "</tileset>\n")


def tmx(under, over=(), hero=None, objects=()):
    """A map of the given layers (lists of rows); `hero` is a cell for a point object;
    `objects` are more <object> elements (see point(), area()) for the object layer."""
    height, width = len(under[0]), len(under[0][0])

    def layer(number, name, rows):
        csv = ",\n".join(",".join(str(0 if t is None else t + 1) for t in row) for row in rows)
        return (f' <layer id="{number}" name="{name}" width="{width}" height="{height}">\n'
                f'  <data encoding="csv">\n{csv}\n</data>\n </layer>\n')

    layers = "".join(layer(i + 1, f"under{i}", rows) for i, rows in enumerate(under))
    elements = list(objects)
    if hero is not None:
        elements.insert(0, point(1, "hero", hero))
    objects = ""
    if elements:
        objects = (' <objectgroup id="50" name="objects">\n' + "".join(elements) +
                   ' </objectgroup>\n')
    tops = "".join(layer(60 + i, f"over{i}", rows) for i, rows in enumerate(over))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" '
            f'renderorder="right-down" width="{width}" height="{height}" tilewidth="16" '
            'tileheight="16" infinite="0" nextlayerid="70" nextobjectid="2">\n'
            ' <tileset firstgid="1" source="tiles.tsx"/>\n' + layers + objects + tops + "</map>\n")


def properties(values):
    if not values:
        return ""
    return ("<properties>" + "".join(
        f'<property name="{name}" value="{value}"/>' for name, value in values.items())
        + "</properties>")


def point(number, name, cell, kind="", **values):
    """A point object in the middle of `cell`, of class `kind`, with string properties."""
    x, y = cell[0] * CELL + CELL // 2, cell[1] * CELL + CELL // 2
    return (f'  <object id="{number}" name="{name}" type="{kind}" x="{x}" y="{y}">'
            f'{properties(values)}<point/></object>\n')


def area(number, name, cell, kind="", **values):
    """A rectangle object over exactly `cell`."""
    x, y = cell[0] * CELL, cell[1] * CELL
    return (f'  <object id="{number}" name="{name}" type="{kind}" x="{x}" y="{y}" '
            f'width="{CELL}" height="{CELL}">{properties(values)}</object>\n')


def pattern(width, height, tiles=(0, 1, 2, 3, 4, 10, 11, 13, 16, 17, 18, 19, 29)):
    """A ground where neighbouring cells differ, so any shift of the window shows."""
    return [[tiles[(x * 3 + y * 5) % len(tiles)] for x in range(width)] for y in range(height)]


def camera(hero_cell, map_w, map_h):
    def axis(focus, view, size):
        if size <= view:
            return 0
        return max(0, min(focus - view // 2, size - view))
    return (axis(hero_cell[0] * CELL + CELL // 2, VIEW_W, map_w * CELL),
            axis(hero_cell[1] * CELL + CELL // 2, VIEW_H, map_h * CELL))


def view(sheets, under, over, hero_cell, frame, others=()):
    """The 640x448 picture below y = 32 for a hero standing still on `hero_cell`;
    `others` are (cell, frame) of characters standing with the hero's sheet."""
    map_h, map_w = len(under[0]), len(under[0][0])
    cam_x, cam_y = camera(hero_cell, map_w, map_h)
    buffer = [0] * (VIEW_W * VIEW_H)
    tiles = {}

    def put(left, top, pixels):
        for y, row in enumerate(pixels):
            by = top + y
            if not 0 <= by < VIEW_H:
                continue
            for x, index in enumerate(row):
                bx = left + x
                if index and 0 <= bx < VIEW_W:
                    buffer[by * VIEW_W + bx] = index

    def draw_layer(rows):
        for cy in range(cam_y // CELL, min(map_h, (cam_y + VIEW_H + CELL - 1) // CELL)):
            for cx in range(cam_x // CELL, min(map_w, (cam_x + VIEW_W + CELL - 1) // CELL)):
                number = rows[cy][cx]
                if number is not None:
                    if number not in tiles:
                        tiles[number] = sheets.tile(number)
                    put(cx * CELL - cam_x, cy * CELL - cam_y, tiles[number])

    for rows in under:
        draw_layer(rows)
    standing = sorted([(hero_cell, frame)] + list(others), key=lambda c: (c[0][1], c[0][0]))
    for cell, number in standing:
        put(cell[0] * CELL - cam_x, cell[1] * CELL + CELL - sheets.sprite_h - cam_y,
            sheets.frame(number))
    for rows in over:
        draw_layer(rows)
    return _doubled(buffer, sheets.palette)


def _doubled(buffer, palette):
    canvas = Canvas(SCREEN_W, SCREEN_H - FIELD_TOP, palette.rgb(0))
    colours = [bytes(palette.rgb(i)) * SCALE for i in range(256)]
    for by in range(VIEW_H):
        row = b"".join(colours[i] for i in buffer[by * VIEW_W:(by + 1) * VIEW_W])
        for dy in range(SCALE):
            y = by * SCALE + dy
            canvas.data[y * SCREEN_W * 3:(y + 1) * SCREEN_W * 3] = row
    return canvas
