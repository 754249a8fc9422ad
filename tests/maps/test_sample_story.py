#!/usr/bin/env python3
"""The sample world's story: what the maps in maps/ ask of their scripts, and what the
scripts do to the maps.

- A map whose objects call script functions (on_talk, on_step) names its script with the
  property `script` (type file), and the file is there.
- Every on_talk (on a character or a sign) and every on_step (on a rectangle of class
  trigger) names a global function its map's script defines.
- Every set_tile of a script names a tile layer of its map, a cell inside the map and a
  tile of the map's tilesets (or 0), and changes what that cell holds; one of the
  village's opens the garden gate: a cell whose tile walls it becomes one that does not.
- `tavo --check` loads every map with its script; a script with a syntax error is refused
  with its file and line (so the check can fail).

The maps are read through Tiled's JSON export, as the editor sees them (test_maps.py).
Run: python3 tests/maps/test_sample_story.py [-v]   (needs Debian's tiled package and a
built tavo: TAVO_EXE, else build/tavo)
"""
import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from test_maps import MAPS, ROOT, MapFolder, map_names, object_class, properties

TALKERS = {"npc", "sign"}
WALLS = {"blocked", "wall_up", "wall_down", "wall_left", "wall_right"}
# `local NAME = 12` or `local A, B = 1, 2` (a trailing comment allowed).
LOCAL_NUMBERS = re.compile(r"^\s*local\s+([A-Za-z_][\w\s,]*?)\s*=\s*(-?\d+(?:\s*,\s*-?\d+)*)"
                           r"\s*(?:--.*)?$", re.M)
GLOBAL_FUNCTION = re.compile(r"^function\s+([A-Za-z_]\w*)\s*\(", re.M)
SET_TILE = re.compile(r"\bset_tile\(\s*\"(\w+)\"\s*,\s*(-?\w+)\s*,\s*(-?\w+)\s*,\s*(-?\w+)\s*\)")


def tavo():
    path = os.environ.get("TAVO_EXE") or os.path.join(ROOT, "build", "tavo")
    if not os.path.isfile(path):
        raise AssertionError("%s is missing: build tavo first (cmake --build build --target "
                             "tavo)" % path)
    return path


def tile_walls(tmx, gid):
    """The wall properties of the tile a GID of the map names: a set, empty for none."""
    tileset = max((ts for ts in tmx["tilesets"] if ts["firstgid"] <= gid),
                  key=lambda ts: ts["firstgid"])
    root = ElementTree.parse(os.path.join(MAPS, tileset["source"])).getroot()
    local = gid - tileset["firstgid"]
    if local >= int(root.get("tilecount")):
        return None
    for tile in root.findall("tile"):
        if int(tile.get("id")) == local:
            return {p.get("name") for p in tile.iter("property")
                    if p.get("name") in WALLS and p.get("value") == "true"}
    return set()


def script_calls(source):
    """[(layer, x, y, gid)] of the script's set_tile calls, its local numbers put in."""
    numbers = {}
    for names, values in LOCAL_NUMBERS.findall(source):
        for name, value in zip(names.split(","), values.split(",")):
            numbers[name.strip()] = int(value)

    def value(word):
        if re.fullmatch(r"-?\d+", word):
            return int(word)
        if word not in numbers:
            raise AssertionError("set_tile uses %s, which is no local number of the script"
                                 % word)
        return numbers[word]
    return [(layer, value(x), value(y), value(gid))
            for layer, x, y, gid in SET_TILE.findall(source)]


class SampleStory(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.maps = {}
        with MapFolder() as folder:
            for name in map_names():
                cls.maps[name] = json.loads(folder.export("map", name, name + ".json", "json"))

    def objects(self, name):
        return [o for layer in self.maps[name]["layers"] if layer["type"] == "objectgroup"
                for o in layer["objects"]]

    def script_of(self, name):
        """The map's script file name, checked to be a file property naming a file."""
        found = [p for p in self.maps[name].get("properties", []) if p["name"] == "script"]
        self.assertEqual(len(found), 1, "%s names no script" % name)
        self.assertEqual(found[0]["type"], "file", "%s: script is not a file property" % name)
        path = os.path.join(MAPS, found[0]["value"])
        self.assertTrue(os.path.isfile(path), "%s names %s, which is missing" % (name, path))
        with open(path) as f:
            return f.read()

    def test_the_village_and_the_house_name_their_scripts(self):
        for name in ("village.tmx", "house.tmx"):
            with self.subTest(map=name):
                self.assertIn("function on_enter()", self.script_of(name))

    def test_every_talk_and_step_names_a_function_of_its_map_script(self):
        callers = 0
        for name in self.maps:
            named = [(o, prop) for o in self.objects(name) for prop in ("on_talk", "on_step")
                     if prop in properties(o)]
            if not named:
                continue
            defined = set(GLOBAL_FUNCTION.findall(self.script_of(name)))
            for item, prop in named:
                with self.subTest(map=name, object=item["name"]):
                    callers += 1
                    self.assertIn(properties(item)[prop], defined)
                    if prop == "on_talk":
                        self.assertIn(object_class(item), TALKERS)
                    else:
                        self.assertEqual(object_class(item), "trigger")
                        self.assertGreater(item["width"], 0)
                        self.assertGreater(item["height"], 0)
        self.assertGreaterEqual(callers, 6, "the story's talks and triggers are gone")

    def test_set_tile_changes_cells_of_the_map_and_opens_the_gate(self):
        opened = []
        for name in self.maps:
            if not any(p["name"] == "script" for p in self.maps[name].get("properties", [])):
                continue
            tmx = self.maps[name]
            layers = {layer["name"]: layer for layer in tmx["layers"]
                      if layer["type"] == "tilelayer"}
            for layer, x, y, gid in script_calls(self.script_of(name)):
                with self.subTest(map=name, call=(layer, x, y, gid)):
                    self.assertIn(layer, layers)
                    self.assertTrue(0 <= x < tmx["width"] and 0 <= y < tmx["height"])
                    before = layers[layer]["data"][y * tmx["width"] + x]
                    self.assertNotEqual(before, gid, "the call changes nothing")
                    after_walls = set() if gid == 0 else tile_walls(tmx, gid)
                    self.assertIsNotNone(after_walls, "GID %d is in no tileset" % gid)
                    before_walls = set() if before == 0 else tile_walls(tmx, before)
                    if before_walls and not after_walls:
                        opened.append((name, x, y))
        self.assertIn(("village.tmx", 32, 16), opened, "no set_tile opens the garden gate")

    def test_check_loads_the_maps_with_their_scripts(self):
        done = subprocess.run([tavo(), "--check", "maps/village.tmx"], cwd=ROOT,
                              capture_output=True, text=True, timeout=120)
        self.assertEqual((done.returncode, done.stdout, done.stderr),
                         (0, "maps/village.tmx: ok\n", ""))
        # Each script, broken, is refused: the check reads both through the house door.
        for script in ("village.lua", "house.lua"):
            with self.subTest(script=script), tempfile.TemporaryDirectory() as folder:
                copy = os.path.join(folder, "maps")
                shutil.copytree(MAPS, copy)
                with open(os.path.join(copy, script), "a") as f:
                    f.write("\nfunction unfinished(\n")
                done = subprocess.run([tavo(), "--check", "maps/village.tmx"], cwd=folder,
                                      capture_output=True, text=True, timeout=120)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(script + ":", done.stderr)


if __name__ == "__main__":
    unittest.main()
