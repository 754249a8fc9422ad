"""Plays a real map with the keys and follows the hero on the screen.

Where the hero stands is read off the screen: the game's window onto the map is
compared with the map editor's own picture of the map (tmxrasterizer, objects left
out) at the camera a cell would give, and the cell itself must show the hero's
standing frame. Tiles that animate (water) are left out, and a few cells may differ
(people, a tile a script changed), but nearly all the window must match: on plain
grass the window of the next cell still matches some 86% (the grass tiles differ
in a few tufts), a step half-way about as much. A map smaller than the window shows
the same picture wherever the hero stands, so the hero's own cell is what tells
cells apart there.

What the talk box says is read with the library's font, line by line, wherever the
box reaches (a question's box grows upward to hold its answers).

A step the game refuses (someone stands in the way, a script's call still runs) is
pressed again once the hero has been seen standing still for a while after the key:
a key pressed during a step is dropped, never kept for later.

    walker = MapWalker(game, maps_folder, palette, font, work_folder)
    walker.arrive("village.tmx", (8, 20))
    walker.walk("Right", 3)                       # three steps, each seen
    walker.step_to_box("Up", (11, 19), ["The gate is locked."])
"""

import time
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import editor_pictures
from harness import Image, close, load_pcx, scaled
from scene import CELL, FIELD_TOP, SCALE, STANDING, STEP

VIEW_W, VIEW_H = 320, 224
SAMPLE = 8          # one sample per 8x8 block of the window
TOLERANCE = 8       # the game's 6-bit palette against the editor's 8-bit colours
MAP_SHARE = 0.97    # of the samples outside the hero's cell that must match
HERO_SHARE = 0.9    # of the hero's pixels that must show on its cell
REPRESS_S = 1.5     # standing still this long after a key: the step was refused
KEY_DIRECTIONS = {"Up": "up", "Down": "down", "Left": "left", "Right": "right"}
TEXT_X, ANSWER_X, COLUMNS = 16, 32, 36  # the talk box's text, in the 320x224 picture


def wrap(text, columns=COLUMNS):
    """Greedy word wrap, as the talk box lays out plain sentences."""
    lines, line = [], ""
    for word in text.split():
        if line and len(line) + 1 + len(word) > columns:
            lines.append(line)
            line = word
        else:
            line = f"{line} {word}" if line else word
    return lines + ([line] if line else [])


def animated_cells(tmx_path):
    """{(x, y)} of the cells of any tile layer that hold an animated tile."""
    root = ElementTree.parse(tmx_path).getroot()
    animated = set()
    for tileset in root.findall("tileset"):
        first = int(tileset.get("firstgid"))
        source = tileset
        if tileset.get("source"):
            source = ElementTree.parse(Path(tmx_path).parent / tileset.get("source")).getroot()
        for tile in source.findall("tile"):
            if tile.find("animation") is not None:
                animated.add(first + int(tile.get("id")))
    width = int(root.get("width"))
    cells = set()
    for layer in root.findall("layer"):
        gids = [int(v) & 0x0FFFFFFF for v in layer.find("data").text.replace("\n", "").split(",")]
        cells |= {(i % width, i // width) for i, gid in enumerate(gids) if gid in animated}
    return cells


class MapPicture:
    """The editor's picture of one map, and where the hero stands on the screen."""

    def __init__(self, tmx_path, work, hero_frames, palette):
        stripped = editor_pictures.without_objects(Path(tmx_path))
        self.picture = editor_pictures.rasterize(stripped, work)
        self.geometry = editor_pictures.map_geometry(stripped)
        self.animated = animated_cells(stripped)
        self.frames = hero_frames
        self.palette = palette

    def camera(self, cell):
        return editor_pictures.camera(cell, self.geometry)

    def map_share(self, shot, cell):
        """The share of the window's samples, outside `cell` and animated tiles, that
        show the editor's picture at the camera `cell` gives."""
        cam_x, cam_y = self.camera(cell)
        width = min(VIEW_W, self.geometry["width"] * CELL)
        height = min(VIEW_H, self.geometry["height"] * CELL)
        same = total = 0
        for y in range(SAMPLE // 2, height, SAMPLE):
            for x in range(SAMPLE // 2, width, SAMPLE):
                at = ((x + cam_x) // CELL, (y + cam_y) // CELL)
                if at == tuple(cell) or at in self.animated:
                    continue
                total += 1
                same += close(shot.pixel(SCALE * x, FIELD_TOP + SCALE * y),
                              self.picture.pixel(x + cam_x, y + cam_y), TOLERANCE)
        return same / total if total else 0.0

    def hero_share(self, shot, cell):
        """The share of the hero's pixels that show on `cell` as it stands there, the
        best of its four facings (whatever is under it may have changed)."""
        cam_x, cam_y = self.camera(cell)
        left, top = cell[0] * CELL, cell[1] * CELL
        best = 0.0
        for frame in self.frames:
            same = total = 0
            for y in range(CELL):
                for x in range(CELL):
                    index = frame[y][x]
                    if index:
                        total += 1
                        got = shot.pixel(SCALE * (left + x - cam_x),
                                         FIELD_TOP + SCALE * (top + y - cam_y))
                        same += close(got, self.palette.rgb(index), TOLERANCE)
            best = max(best, same / total)
        return best

    def stands_at(self, shot, cell):
        """None when the screen shows the hero standing on `cell`, else what it shows."""
        hero = self.hero_share(shot, cell)
        if hero < HERO_SHARE:
            return f"the hero's cell {cell} matches {hero:.0%} of a standing hero"
        view = self.map_share(shot, cell)
        if view < MAP_SHARE:
            return f"the window matches {view:.0%} of the map around {cell}"
        return None


class MapWalker:
    """Walks the hero of a running game (harness.Game) through maps of `maps_folder`.

    `seen`, when given, is called with every screenshot taken (a recorder)."""

    def __init__(self, game, maps_folder, palette, font, work, seen=None):
        self.game = game
        self.maps = Path(maps_folder)
        self.palette, self.font = palette, font
        self.work = Path(work)
        self.seen = seen
        sprites, _ = load_pcx(game.folder / "npc.pcx")
        self.frames = [[[sprites.at(number * CELL + x, y) for x in range(CELL)]
                        for y in range(CELL)] for number in STANDING.values()]
        self.pictures = {}
        self.picture = None
        self.cell = None
        self.ink = self.nearest(255, 255, 255)
        self.panel = self.nearest(24, 28, 56)

    # --- the screen

    def shot(self):
        picture = self.game.screenshot()
        if self.seen:
            self.seen(picture)
        return picture

    def wait(self, check, timeout, what):
        """As Game.wait_for, with every screenshot also shown to `seen`."""
        deadline = time.monotonic() + scaled(timeout)
        complaint = "no screenshot taken"
        while True:
            if not self.game.running():
                raise AssertionError(f"tavo ended (status {self.game.proc.returncode}) while "
                                     f"waiting for {what}; last complaint: {complaint}")
            shot = self.shot()
            complaint = check(shot)
            if complaint is None:
                return shot
            if time.monotonic() >= deadline:
                self.game.failed = True
                raise AssertionError(f"{what}: not seen within {scaled(timeout):.1f} s: "
                                     f"{complaint}")

    # --- where the hero is

    def arrive(self, map_name, cell, timeout=10):
        """The hero is (about to be) on `map_name` at `cell`: waits until it is seen there."""
        if map_name not in self.pictures:
            self.pictures[map_name] = MapPicture(self.maps / map_name, self.work, self.frames,
                                                 self.palette)
        self.picture = self.pictures[map_name]
        self.cell = tuple(cell)
        return self.wait(lambda shot: self.picture.stands_at(shot, self.cell), timeout,
                         f"the hero standing on {self.cell} of {map_name}")

    def step(self, key, done, what, timeout=10):
        """Presses `key` (again while the hero stands still on its cell) until
        `done(shot)` returns None."""
        deadline = time.monotonic() + scaled(timeout)
        self.game.keys(key)
        pressed = time.monotonic()
        while True:
            if not self.game.running():
                raise AssertionError(f"tavo ended while waiting for {what}")
            shot = self.shot()
            complaint = done(shot)
            if complaint is None:
                return shot
            now = time.monotonic()
            if now >= deadline:
                self.game.failed = True
                raise AssertionError(f"{what}: not seen within {scaled(timeout):.1f} s "
                                     f"of pressing {key}: {complaint}")
            if now - pressed >= scaled(REPRESS_S) and \
                    self.picture.stands_at(shot, self.cell) is None:
                self.game.keys(key)  # refused: someone in the way, or a call still ran
                pressed = time.monotonic()

    def next_cell(self, key):
        dx, dy = STEP[KEY_DIRECTIONS[key]]
        return (self.cell[0] + dx, self.cell[1] + dy)

    def walk(self, key, count):
        """`count` steps, each seen to end on the next cell."""
        for _ in range(count):
            target = self.next_cell(key)
            self.step(key, lambda shot, c=target: self.picture.stands_at(shot, c),
                      f"the hero standing on {target}")
            self.cell = target

    def step_to_box(self, key, lines, what=None):
        """One step that ends where a script speaks: waits for the box to show `lines`."""
        target = self.next_cell(key)
        shot = self.step(key, self.box_check(lines), what or f"a step to {target}, then {lines}")
        self.cell = target
        return shot

    # --- the talk box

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
        for y in range(VIEW_H):
            row = shot.row(FIELD_TOP + SCALE * y)
            rows.append(b"".join(row[6 * x:6 * x + 3] for x in range(VIEW_W)))
        return Image(VIEW_W, VIEW_H, b"".join(rows))

    def box_lines(self, shot):
        """The talk box's lines of text, top to bottom (answers included)."""
        half = self.half_size(shot)
        lines = []
        y = 0
        while y <= VIEW_H - 8:
            found = None
            for x in (TEXT_X, ANSWER_X):
                if self.font.read(half, x, y, 1, self.ink, self.panel) == "\ufffd":
                    continue
                text = self.font.read(half, x, y, (TEXT_X + 8 * COLUMNS - x) // 8, self.ink,
                                      self.panel).strip()
                if text and "\ufffd" not in text:
                    found = text
                    break
            if found:
                lines.append(found)
                y += 8
            else:
                y += 1
        return lines

    def box_check(self, lines):
        """A check that the box shows exactly `lines` (a page, or a question and its
        answers)."""
        wanted = list(lines)

        def check(shot):
            seen = self.box_lines(shot)
            return None if seen == wanted else f"the box reads {seen}, not {wanted}"
        return check

    def read_box(self, lines, what, timeout=10):
        return self.wait(self.box_check(lines), timeout, what)

    def close_box(self, then=None, key="space"):
        """Presses the action key (or `key`) and waits for the box to show the lines
        `then`, or with none given, for the box to close."""
        self.game.keys(key)
        if then is not None:
            return self.read_box(then, f"the box showing {then}")
        return self.wait(lambda shot: f"the box reads {self.box_lines(shot)}"
                         if self.box_lines(shot) else None, 10, "the box closed")
