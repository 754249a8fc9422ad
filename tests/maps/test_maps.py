#!/usr/bin/env python3
"""The sample world in maps/, checked by the real Tiled editor and for what its objects name.

- Tiled opens every map and tileset and, saving it again, writes exactly the committed text:
  nothing in our files is something Tiled would drop, rename or reorder.
- Every map has the layers ground, details, objects, tops in that order, and what the objects
  name exists: warp targets and their spawn objects, villager sheets, patrol paths.

Run: python3 tests/maps/test_maps.py [-v]   (needs Debian's tiled package)
"""
import glob
import json
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MAPS = os.path.join(ROOT, "maps")
LAYERS = ["ground", "details", "objects", "tops"]
MOVES = {"stand", "wander", "patrol"}
FACINGS = {"up", "down", "left", "right"}


def tiled(*arguments, cwd):
    if shutil.which("tiled") is None:
        raise AssertionError("tiled is missing: install it with `apt-get install tiled` "
                             "(the maps are checked by the real editor)")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    return subprocess.run(["tiled", *arguments], cwd=cwd, env=env, capture_output=True,
                          text=True, timeout=120)


class MapFolder:
    """A copy of maps/ in a scratch folder, so Tiled's output lands beside the originals and
    keeps their relative paths."""

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="tavo-maps-")
        for name in os.listdir(MAPS):
            shutil.copy(os.path.join(MAPS, name), self.dir)
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.dir)

    def export(self, kind, name, out_name, fmt):
        done = tiled("--export-" + kind, fmt, name, out_name, cwd=self.dir)
        if done.returncode != 0 or not os.path.exists(os.path.join(self.dir, out_name)):
            raise AssertionError("tiled could not open and save maps/%s (status %d): %s"
                                 % (name, done.returncode, done.stderr.strip()))
        with open(os.path.join(self.dir, out_name)) as f:
            return f.read()


def map_names():
    return sorted(os.path.basename(p) for p in glob.glob(os.path.join(MAPS, "*.tmx")))


def read(name):
    with open(os.path.join(MAPS, name)) as f:
        return f.read()


def properties(item):
    return {p["name"]: p["value"] for p in item.get("properties", [])}


def object_class(item):
    return item.get("class") or item.get("type") or ""


class TiledReadsAndWritesTheMaps(unittest.TestCase):
    def test_there_is_a_village_and_a_house(self):
        self.assertIn("village.tmx", map_names())
        self.assertIn("house.tmx", map_names())

    def test_saving_every_map_again_changes_nothing(self):
        with MapFolder() as folder:
            for name in map_names():
                with self.subTest(map=name):
                    saved = folder.export("map", name, "resaved-" + name, "tmx")
                    self.assertEqual(saved, read(name),
                                     "Tiled rewrites maps/%s differently" % name)

    def test_saving_every_tileset_again_changes_nothing(self):
        tilesets = sorted(os.path.basename(p) for p in glob.glob(os.path.join(MAPS, "*.tsx")))
        self.assertTrue(tilesets)
        with MapFolder() as folder:
            for name in tilesets:
                with self.subTest(tileset=name):
                    saved = folder.export("tileset", name, "resaved-" + name, "tsx")
                    self.assertEqual(saved, read(name),
                                     "Tiled rewrites maps/%s differently" % name)


class WhatTheMapsName(unittest.TestCase):
    """Read through Tiled's JSON export, so the checks see the maps as the editor does."""

    @classmethod
    def setUpClass(cls):
        cls.maps = {}
        with MapFolder() as folder:
            for name in map_names():
                cls.maps[name] = json.loads(folder.export("map", name, name + ".json", "json"))

    def objects(self, name):
        return [o for layer in self.maps[name]["layers"] if layer["type"] == "objectgroup"
                for o in layer["objects"]]

    def test_layers_come_in_drawing_order(self):
        for name, tmx in self.maps.items():
            with self.subTest(map=name):
                self.assertEqual([layer["name"] for layer in tmx["layers"]], LAYERS)

    def test_tile_ids_lie_inside_the_tilesets(self):
        for name, tmx in self.maps.items():
            limit = max(ts["firstgid"] + self.tile_count(ts) for ts in tmx["tilesets"])
            for layer in tmx["layers"]:
                if layer["type"] != "tilelayer":
                    continue
                with self.subTest(map=name, layer=layer["name"]):
                    self.assertEqual(len(layer["data"]), tmx["width"] * tmx["height"])
                    self.assertTrue(all(0 <= gid < limit for gid in layer["data"]))

    @staticmethod
    def tile_count(tileset):
        with open(os.path.join(MAPS, tileset["source"])) as f:
            text = f.read()
        return int(text.split('tilecount="')[1].split('"')[0])

    def test_the_village_has_a_hero_on_an_open_cell(self):
        heroes = [o for o in self.objects("village.tmx") if o["name"] == "hero"]
        self.assertEqual(len(heroes), 1)
        self.assertTrue(heroes[0].get("point"))

    def test_every_door_leads_to_a_spawn_object_of_its_target_map(self):
        warps = [(name, o) for name in self.maps for o in self.objects(name)
                 if object_class(o) == "warp"]
        self.assertGreaterEqual(len(warps), 2)
        for name, warp in warps:
            with self.subTest(map=name, warp=warp["name"]):
                target = properties(warp)["map"]
                self.assertIn(target, self.maps, "%s leads to a map not in maps/" % name)
                spawns = [o["name"] for o in self.objects(target)]
                self.assertIn(properties(warp)["spawn"], spawns)
                self.assertGreater(warp["width"], 0)
                self.assertGreater(warp["height"], 0)

    def test_characters_name_sheets_moves_and_paths_that_exist(self):
        people = [(name, o) for name in self.maps for o in self.objects(name)
                  if object_class(o) == "npc"]
        self.assertEqual({properties(o)["move"] for _, o in people}, MOVES)
        for name, person in people:
            with self.subTest(map=name, npc=person["name"]):
                props = properties(person)
                self.assertTrue(os.path.exists(os.path.join(MAPS, props["sprite"])))
                self.assertIn(props["facing"], FACINGS)
                self.assertTrue(props["text"].strip())
                if props["move"] == "patrol":
                    paths = [o for o in self.objects(name) if o["name"] == props["path"]]
                    self.assertEqual(len(paths), 1)
                    self.assertGreaterEqual(len(paths[0].get("polyline", [])), 2)
                if props["move"] == "wander":
                    self.assertGreater(props["pace_ms"], 0)
                    self.assertGreater(props["radius"], 0)

    def test_signs_have_text(self):
        signs = [o for name in self.maps for o in self.objects(name)
                 if object_class(o) == "sign"]
        self.assertTrue(signs)
        for sign in signs:
            self.assertTrue(properties(sign)["text"].strip())


if __name__ == "__main__":
    unittest.main()
