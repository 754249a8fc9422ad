"""What tavo's screen must show, built from the same pictures the game loads.

The world is fixed: a 20 x 14 map of ground tile 5 from tilepal.pcx (16x16 cells),
drawn into a 320x224 buffer and shown at twice its size from y = 32 down; the hero
is a frame of the sprite sheet standing on the bottom edge of its cell. Status
lines are 8x8 text at y = 10 * line; the frames-per-second text sits at (480, 0).
"""

from harness import Canvas, SCREEN_H, SCREEN_W, load_pcx

MAP_COLUMNS, MAP_ROWS = 20, 14
CELL = 16
SCALE = 2
BUFFER_W, BUFFER_H = MAP_COLUMNS * CELL, MAP_ROWS * CELL
FIELD_TOP = SCREEN_H - SCALE * BUFFER_H  # 32
GROUND_TILE = 5
HERO_START = (2, 2)
STANDING = {"up": 1, "right": 4, "down": 7, "left": 10}
STEP = {"up": (0, -1), "down": (0, 1), "left": (-1, 0), "right": (1, 0)}
FPS_X = 480


def status_y(line):
    return 10 * line


def cell_on_screen(column, row):
    """Top-left screen pixel of a map cell."""
    return column * CELL * SCALE, FIELD_TOP + row * CELL * SCALE


class Sheets:
    """The pictures of one run: screen palette, tile sheet and hero sheet."""

    def __init__(self, folder, palette, sprite_file="npc.pcx", sprite_w=16, sprite_h=16):
        self.palette = palette
        self.tiles, _ = load_pcx(folder / "tilepal.pcx")
        self.sprites, _ = load_pcx(folder / sprite_file)
        self.sprite_w, self.sprite_h = sprite_w, sprite_h

    def tile(self, index):
        """The 16x16 indices of a tile, row by row."""
        columns = self.tiles.width // CELL
        x0, y0 = (index % columns) * CELL, (index // columns) * CELL
        return [[self.tiles.at(x0 + x, y0 + y) for x in range(CELL)] for y in range(CELL)]

    def frame(self, number):
        x0 = number * self.sprite_w
        return [[self.sprites.at(x0 + x, y) for x in range(self.sprite_w)]
                for y in range(self.sprite_h)]


def field(sheets, hero_cell, frame, offset=(0, 0)):
    """The 640x448 picture below y = 32: ground everywhere, the hero at its cell.

    `offset` is the hero's walking offset in buffer pixels. Pixels the game
    leaves as they were (colour 0 of a masked tile over an unknown buffer) are
    not compared.
    """
    buffer = [None] * (BUFFER_W * BUFFER_H)
    ground = sheets.tile(GROUND_TILE)
    for by in range(BUFFER_H):
        tile_row = ground[by % CELL]
        for bx in range(BUFFER_W):
            index = tile_row[bx % CELL]
            if index:
                buffer[by * BUFFER_W + bx] = index
    left = hero_cell[0] * CELL + offset[0]
    top = hero_cell[1] * CELL + offset[1] + CELL - sheets.sprite_h
    for y, row in enumerate(sheets.frame(frame)):
        for x, index in enumerate(row):
            bx, by = left + x, top + y
            if index and 0 <= bx < BUFFER_W and 0 <= by < BUFFER_H:
                buffer[by * BUFFER_W + bx] = index
    return _doubled(buffer, sheets.palette)


def _doubled(buffer, palette):
    canvas = Canvas(SCREEN_W, SCREEN_H - FIELD_TOP, palette.rgb(0))
    colours = [bytes(palette.rgb(i)) * SCALE for i in range(256)]
    unknown = bytes(3 * SCALE)
    for by in range(BUFFER_H):
        cells = buffer[by * BUFFER_W:(by + 1) * BUFFER_W]
        row = b"".join(unknown if i is None else colours[i] for i in cells)
        care = bytes(b for i in cells for b in ((0, 0) if i is None else (1, 1)))
        for dy in range(SCALE):
            y = by * SCALE + dy
            canvas.data[y * SCREEN_W * 3:(y + 1) * SCREEN_W * 3] = row
            canvas.care[y * SCREEN_W:(y + 1) * SCREEN_W] = care
    return canvas


def status_area(font, palette, texts, width=FPS_X):
    """The 32 rows above the field, left of the fps text, after `texts` were drawn.

    `texts` are (x, y, string, colour) in drawing order, each drawn with an
    opaque background of colour 0 over a screen cleared to colour 0.
    """
    canvas = Canvas(width, FIELD_TOP, palette.rgb(0))
    for x, y, string, colour in texts:
        canvas.text(font, x, y, string, colour, palette.rgb(0))
    return canvas


def blank_below(palette, top):
    """Everything from row `top` down still in colour 0 (before the field shows)."""
    return Canvas(SCREEN_W, SCREEN_H - top, palette.rgb(0))
