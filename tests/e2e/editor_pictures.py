"""The map editor as the judge of tavo's pictures.

Tiled ships its own renderer, tmxrasterizer. For a map, the first screen tavo
shows (its 320x224 window at 2x) is compared with the same region of
`tmxrasterizer --no-smoothing`'s picture of the map, as PSNR over the pixels both
draw. Both get the same copy of the map with its object layers taken out: the
beings tavo draws there are its own, and the editor draws objects its own way.
The hero's cell (and the rows its picture reaches above it) is left out.
"""

import gzip
import math
import os
import re
import shutil
import subprocess
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from harness import parse_ppm, scaled

EXAMPLES = Path("/usr/share/doc/tiled/examples")
VIEW_W, VIEW_H, SHOW_Y = 320, 224, 32
HERO_FRAME = 16  # the hero's frame is 16x16 in the test game folder (game.ini)


def copy_examples(into):
    """Debian's example maps, with every gzipped file unpacked beside its folder's
    other files (the package compresses some of them)."""
    if not EXAMPLES.is_dir():
        raise FileNotFoundError(f"{EXAMPLES} is missing: install Debian's tiled package "
                                "(scripts/setup.sh test)")
    shutil.copytree(EXAMPLES, into, dirs_exist_ok=True)
    for packed in Path(into).rglob("*.gz"):
        with gzip.open(packed, "rb") as source:
            packed.with_suffix("").write_bytes(source.read())
    return Path(into)


def without_objects(map_path):
    """A copy of the map beside it, with every object layer (in groups too) taken out."""
    tree = ElementTree.parse(map_path)

    def strip(parent):
        for child in list(parent):
            if child.tag == "objectgroup":
                parent.remove(child)
            elif child.tag == "group":
                strip(child)
    strip(tree.getroot())
    out = map_path.with_name(map_path.stem + ".no-objects.tmx")
    tree.write(out, encoding="UTF-8", xml_declaration=True)
    return out


def map_geometry(map_path):
    root = ElementTree.parse(map_path).getroot()
    return {name: int(root.get(name)) for name in ("width", "height", "tilewidth", "tileheight")}


def rasterize(map_path, out_dir):
    """The editor's picture of the whole map. Where nothing is drawn the editor
    shows the map's background colour (tmxrasterizer leaves it transparent), else
    black, as the game's empty screen is."""
    background = ElementTree.parse(map_path).getroot().get("backgroundcolor", "#000000")
    background = "#" + background.lstrip("#")[-6:]
    png = Path(out_dir) / (map_path.stem + ".editor.png")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
               XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="tavo-qt-"))
    subprocess.run(["tmxrasterizer", "--no-smoothing", str(map_path), str(png)], env=env,
                   check=True, capture_output=True, timeout=scaled(120))
    ppm = subprocess.run(["convert", str(png), "-background", background, "-alpha", "remove",
                          "-alpha", "off", "-depth", "8", "ppm:-"],
                         check=True, capture_output=True, timeout=scaled(60)).stdout
    return parse_ppm(ppm)


def camera(hero_cell, geometry):
    """Where the window starts, in map pixels: as the game centres it."""
    def axis(cell, tile, cells, view):
        size = cells * tile
        if size <= view:
            return 0
        wanted = cell * tile + tile // 2 - view // 2
        return max(0, min(wanted, size - view))
    return (axis(hero_cell[0], geometry["tilewidth"], geometry["width"], VIEW_W),
            axis(hero_cell[1], geometry["tileheight"], geometry["height"], VIEW_H))


def hero_cell_from_log(error_log):
    """The hero's cell as the game wrote it when it ended."""
    found = re.findall(r"hero @ \((-?\d+),(-?\d+)\)", error_log or "")
    if not found:
        raise AssertionError(f"the game's error log names no hero cell:\n{error_log}")
    return int(found[-1][0]), int(found[-1][1])


def psnr(shot, editor, hero_cell, geometry):
    """PSNR (dB) of the game's window (a full-window screenshot) against the
    editor's picture, over the map pixels the window shows, the hero's place left
    out; with the count of pixels compared."""
    cam = camera(hero_cell, geometry)
    tw, th = geometry["tilewidth"], geometry["tileheight"]
    width = min(VIEW_W, geometry["width"] * tw)
    height = min(VIEW_H, geometry["height"] * th)
    hero_left = hero_cell[0] * tw + min(0, (tw - HERO_FRAME) // 2) - cam[0]
    hero_right = hero_cell[0] * tw + max(tw, (tw + HERO_FRAME) // 2) - cam[0]
    hero_bottom = (hero_cell[1] + 1) * th - cam[1]
    hero_top = hero_bottom - max(th, HERO_FRAME)
    total, count = 0, 0
    for y in range(height):
        if hero_top <= y < hero_bottom:
            columns = [x for x in range(width) if not hero_left <= x < hero_right]
        else:
            columns = range(width)
        for x in columns:
            got = shot.pixel(2 * x, SHOW_Y + 2 * y)
            want = editor.pixel(x + cam[0], y + cam[1])
            total += sum((a - b) ** 2 for a, b in zip(got, want))
            count += 3
    if count == 0:
        raise AssertionError("no pixel left to compare")
    mse = total / count
    return (math.inf if mse == 0 else 10 * math.log10(255 * 255 / mse)), count // 3
