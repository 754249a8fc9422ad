"""End-to-end tests of saved games: `tavo --map world.tmx`, saved with F5 or a script's
save(), started again and continued (or not), in a private X display; checked from the
screen, the logs and the save files.

Each test method is its own CTest test (e2e.<method>), and so is each row of the
damaged-save table (e2e.save.<row>). By hand:
    python3 tests/e2e/test_saves.py SaveContinueTest
    python3 tests/e2e/test_saves.py DamagedSaveTest.test_flipped_byte
    TAVO_KILLS=1000 python3 tests/e2e/test_saves.py KillTest

The disk tests mount a small tmpfs, which needs root (CI runs the tests as root):
where mounting is not permitted they fail and say so.
"""

import contextlib
import copy
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import harness  # noqa: E402
from harness import ROOT, Game, Xvfb, game_folder, scaled  # noqa: E402
import mapscene  # noqa: E402
import scene  # noqa: E402
from scene import STANDING  # noqa: E402
from test_maps import DEFAULT_INI, ROCK, SAND, MapGameTest  # noqa: E402
from test_scripts import scripted  # noqa: E402

SAVE = "saves/world.json"
CONTINUE_PROMPT = "Press Enter to continue, N for a new game"
NEW_GAME_PROMPT = "Press a key to start"
LOADED = ['"world.tmx" loaded', '"tiles.tsx" loaded', '"tilepal.pcx" loaded']
SCREEN_COLUMNS = 80  # status lines: 640 pixels of 8-pixel glyphs
NOTICE_COLUMNS = 59  # the top rows' width left of the fps text
NOTICE_ROWS = 4


def save_check_exe():
    return Path(os.environ.get("TAVO_SAVE_CHECK",
                               ROOT / "build" / "tests" / "e2e" / "tavo_save_check")).resolve()


def fitted(text):
    """A status line as the screen shows it: cut with "..." past 80 characters."""
    return text if len(text) <= SCREEN_COLUMNS else text[:SCREEN_COLUMNS - 3] + "..."


def seal(document):
    """The text of a save: `document` with its checksum (CRC-32 of its compact JSON
    form, the checksum member left out) as its last member, indented for a person."""
    body = {key: value for key, value in document.items() if key != "checksum"}
    compact = json.dumps(body, separators=(",", ":"), ensure_ascii=False)
    body["checksum"] = "crc32:%08x" % zlib.crc32(compact.encode())
    return (json.dumps(body, indent=2, ensure_ascii=False) + "\n").encode()


class SaveTest(MapGameTest):
    """Reads the start-up's lines, the top rows and the logs of a map world with saves."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.red = cls.palette.colour(255, 80, 80)

    def start_lines(self, shot, first, count, colour):
        return [self.status_text(shot, first + n, colour, SCREEN_COLUMNS).rstrip()
                for n in range(count)]

    def await_start(self, game, refusals, prompt):
        """Starts the game and waits for the start-up: a loaded line per file, a red
        line per refused save file, then `prompt`. Returns the red lines as shown."""
        game.start()
        first_red = 1 + len(LOADED)
        prompt_line = first_red + refusals

        def check(shot):
            loaded = self.start_lines(shot, 1, len(LOADED), self.white)
            ask = self.status_text(shot, prompt_line, self.yellow, SCREEN_COLUMNS).rstrip()
            if loaded != LOADED or ask != prompt:
                return f"loaded lines {loaded}, then on line {prompt_line} {ask!r}"
            return None
        shot = game.wait_for(check, 10, f"{refusals} refused save lines, then {prompt!r}")
        return self.start_lines(shot, first_red, refusals, self.red)

    def notice_check(self, wanted):
        """The top rows read `wanted` (rows joined at the spaces they broke at)."""
        def check(shot):
            rows = [self.font.read(shot, 0, 8 * row, NOTICE_COLUMNS, self.red,
                                   self.background).rstrip() for row in range(NOTICE_ROWS)]
            text = " ".join(row for row in rows if row)
            return None if text == wanted else f"the top rows read {text!r}"
        return check

    def world_game(self, display, save=SAVE, folder=None):
        """The table's world, one map with a guard, saving to `save`."""
        files = {"world.tmx": TABLE_WORLD.encode(), "tiles.tsx": mapscene.tsx().encode()}
        if folder is not None:  # a folder of the test's own, kept between runs
            game_folder(self.config, DEFAULT_INI, files, folder=folder)
        return Game(self.config, display, ini=DEFAULT_INI, files=files, folder=folder,
                    args=["--map", "world.tmx", "--save", save])

    @staticmethod
    def log_end(game, name="tavo.log"):
        path = game.folder / name
        return path.stat().st_size if path.exists() else 0

    @staticmethod
    def log_since(game, offset, name="tavo.log"):
        """What the log gained since it was `offset` bytes long."""
        path = game.folder / name
        if not path.exists():
            return ""
        with open(path, "rb") as log:
            log.seek(offset)
            return log.read().decode(errors="replace")

    def await_log(self, game, line, offset, timeout=10):
        """Waits until the log, past `offset`, holds `line`."""
        deadline = time.monotonic() + scaled(timeout)
        while line not in self.log_since(game, offset):
            if not game.running():
                raise AssertionError(f"tavo ended while waiting for {line!r} in tavo.log")
            if time.monotonic() >= deadline:
                raise AssertionError(f"{line!r} not in tavo.log within {scaled(timeout):.1f} s")
            time.sleep(0.05)

    @staticmethod
    def check_save(path, one=False):
        """What tavo_save_check reads from `path` (with `one`: that file alone)."""
        exe = save_check_exe()
        if not exe.is_file():
            raise FileNotFoundError(f"{exe} is missing: build the target tavo_save_check")
        args = [str(exe), "--one", str(path)] if one else [str(exe), str(path)]
        return subprocess.run(args, capture_output=True, text=True, timeout=scaled(30)).stdout


# ---------------------------------------------------------------- save and continue

# The first map: the guard walks two cells and turns, the cat hides, a cell turns
# to sand, and the story gets its values, the first time only.
WORLD_LUA = """\
function on_enter()
  log('world entered gold=' .. tostring(get('gold')))
  if get('gold') == nil then
    set('gold', 42)
    set('motto', 'slow and steady')
    give('key', 3)
    set_tile('under0', 2, 5, %d)
    hide('cat')
    walk_to('guard', 8, 2)
    face('guard', 'left')
    log('world ready')
  end
end
""" % (SAND + 1)

# The second map: a rock appears and the ghost hides, the first time only.
CELLAR_LUA = """\
function on_enter()
  log('cellar entered gold=' .. tostring(get('gold')) .. ' motto=' .. tostring(get('motto'))
      .. ' keys=' .. count('key') .. ' lamp=' .. tostring(get('lamp')))
  if not get('lamp') then
    set('lamp', true)
    set_tile('under0', 6, 5, %d)
    hide('ghost')
  end
end
""" % (ROCK + 1)


class SaveContinueTest(SaveTest):
    def two_maps(self):
        self.ground = mapscene.pattern(12, 8)
        self.cellar = mapscene.pattern(10, 8, tiles=(10, 11, 13, 16, 17))
        world = mapscene.tmx([self.ground], hero=(3, 3), objects=[
            mapscene.point(2, "guard", (6, 2), "npc", text="Halt."),
            mapscene.point(3, "cat", (8, 5), "npc", text="Miaow."),
            mapscene.area(4, "cellar_door", (5, 3), "warp", map="cellar.tmx", spawn="in"),
            mapscene.point(5, "outside", (5, 4)),
        ])
        cellar = mapscene.tmx([self.cellar], objects=[
            mapscene.point(1, "in", (2, 2)),
            mapscene.area(2, "stairs", (1, 2), "warp", map="world.tmx", spawn="outside"),
            mapscene.point(3, "ghost", (4, 4), "npc", text="Boo."),
        ])
        return {"world.tmx": scripted(world).encode(),
                "cellar.tmx": scripted(cellar, "cellar.lua").encode(),
                "tiles.tsx": mapscene.tsx({ROCK: {"blocked": "true"}}).encode(),
                "world.lua": WORLD_LUA.encode(), "cellar.lua": CELLAR_LUA.encode()}

    def test_a_saved_game_continues_where_it_was_saved_and_n_starts_afresh(self):
        files = self.two_maps()
        ground_changed = [row[:] for row in self.ground]
        ground_changed[5][2] = SAND
        cellar_changed = [row[:] for row in self.cellar]
        cellar_changed[5][6] = ROCK
        guard_moved = ((8, 2), STANDING["left"])
        folder = Path(tempfile.mkdtemp(prefix="tavo-e2e-save-"))
        # No --save: the save goes where the data home says.
        data = folder / "data"
        saved = data / "tavo" / "saves" / "world.json"
        env = {"XDG_DATA_HOME": str(data)}
        try:
            game_folder(self.config, DEFAULT_INI, files, folder=folder)
            with Xvfb() as display:
                # The first run: play into the cellar and save there with F5.
                with Game(self.config, display, folder=folder, env=env,
                          args=["--map", "world.tmx"]) as game:
                    self.await_start(game, 0, NEW_GAME_PROMPT)
                    game.keys("space")
                    self.await_log(game, "world ready", 0)
                    game.wait_for(self.view_check([ground_changed], [], (3, 3), "down",
                                                  [guard_moved]), 10, "the world set up")
                    self.walk(game, [ground_changed], [], "Right", (4, 3), "right",
                              [guard_moved])
                    self.walk(game, [cellar_changed], [], "Right", (2, 2), "right")
                    self.walk(game, [cellar_changed], [], "Down", (2, 3), "down")
                    self.walk(game, [cellar_changed], [], "Right", (3, 3), "right")
                    self.walk(game, [cellar_changed], [], "Up", (3, 2), "up")
                    self.assertFalse(saved.exists(), "saved before F5")
                    game.keys("F5")
                    game.wait_for(self.notice_check("Game saved"), 5, "'Game saved' on top")
                    self.assertTrue(saved.is_file(), f"no save at {saved}")
                    self.assertIn(f"Game saved to {saved}", game.log("tavo.log"))
                    self.escape(game)
                saved_bytes = saved.read_bytes()

                # The second run continues: the cellar as it was left, the hero on its
                # cell facing up, the story as saved; then back to the first map.
                with Game(self.config, display, folder=folder, env=env,
                          args=["--map", "world.tmx"]) as game:
                    since = self.log_end(game)
                    self.await_start(game, 0, CONTINUE_PROMPT)
                    game.keys("Return")
                    game.wait_for(self.view_check([cellar_changed], [], (3, 2), "up"), 10,
                                  "the cellar with its rock, without the ghost, the hero "
                                  "on (3, 2) facing up")
                    self.await_log(game, "cellar entered gold=42 motto=slow and steady "
                                   "keys=3 lamp=true", since)
                    self.walk(game, [cellar_changed], [], "Left", (2, 2), "left")
                    self.walk(game, [ground_changed], [], "Left", (5, 4), "left",
                              [guard_moved])
                    self.await_log(game, "world entered gold=42", since)
                    self.assertNotIn("world ready", self.log_since(game, since))
                    self.escape(game)

                # The third run takes N: a new game on the first map, the save kept.
                with Game(self.config, display, folder=folder, env=env,
                          args=["--map", "world.tmx"]) as game:
                    since = self.log_end(game)
                    self.await_start(game, 0, CONTINUE_PROMPT)
                    game.keys("n")
                    self.await_log(game, "world entered gold=nil", since)
                    self.await_log(game, "world ready", since)
                    game.wait_for(self.view_check([ground_changed], [], (3, 3), "down",
                                                  [guard_moved]), 10,
                                  "a new game: the hero on (3, 3)")
                    self.walk(game, [ground_changed], [], "Down", (3, 4), "down",
                              [guard_moved])
                    self.escape(game)
                self.assertEqual(saved.read_bytes(), saved_bytes, "a new game changed the save")
        finally:
            shutil.rmtree(folder, ignore_errors=True)



# ---------------------------------------------------------------- damaged saves

TABLE_GROUND = mapscene.pattern(12, 8)
TABLE_WORLD = mapscene.tmx([TABLE_GROUND], hero=(3, 3), objects=[
    mapscene.point(2, "guard", (6, 2), "npc", text="Halt.")])


def table_save(hero, facing, guard, guard_facing, n):
    """A good save of the table's world, as a document."""
    return {"format": 1, "written": "2024-05-01T17:03:09Z", "first_map": "../world.tmx",
            "hero": {"map": "world.tmx", "x": hero[0], "y": hero[1], "facing": facing},
            "story": {"values": {"n": n}, "items": {"key": 1}},
            "maps": [{"path": "world.tmx",
                      "characters": [{"name": "guard", "x": guard[0], "y": guard[1],
                                      "facing": guard_facing, "hidden": False}],
                      "changed_tiles": [{"layer": "under0", "x": 1, "y": 1, "gid": SAND + 1}]}]}


# The save itself and its backup: each continues to a state of its own.
MAIN = table_save((4, 3), "up", (6, 2), "down", 1)
BACKUP = table_save((5, 4), "left", (7, 6), "up", 0)
MAIN_TEXT = seal(MAIN)

FOLDER = object()  # a folder in the place of the file
SPARSE_GB = object()  # a sparse file of 1 GB


def cut(keep):
    """The save cut to `keep` bytes: a fraction of its length, or a count (negative:
    that many bytes less than the whole)."""
    def make():
        size = len(MAIN_TEXT)
        at = round(size * keep) if isinstance(keep, float) else keep % size if keep < 0 else keep
        return MAIN_TEXT[:at]
    return make


def edited(change):
    """The save with one member changed, sealed again: only the change is wrong."""
    def make():
        document = copy.deepcopy(MAIN)
        change(document)
        return seal(document)
    return make


def flipped_hero_x():
    """The hero's x (4) with its lowest bit flipped (5), the checksum left as it was."""
    at = MAIN_TEXT.index(b'"x": 4')
    text = bytearray(MAIN_TEXT)
    text[at + len(b'"x": ')] ^= 0x01
    return bytes(text)


def setter(*path_and_value):
    *path, key, value = path_and_value

    def change(document):
        node = document
        for step in path:
            node = node[step]
        node[key] = value
    return change


def also_a_map(path):
    def change(document):
        document["maps"].append({"path": path, "characters": [], "changed_tiles": []})
    return change


def also_a_person(name, cell):
    def change(document):
        document["maps"][0]["characters"].append(
            {"name": name, "x": cell[0], "y": cell[1], "facing": "down", "hidden": False})
    return change


def table_state(document):
    """The table's world as a save leaves it: (layers, hero cell, facing, others)."""
    ground = [row[:] for row in TABLE_GROUND]
    for tile in document["maps"][0]["changed_tiles"]:
        ground[tile["y"]][tile["x"]] = tile["gid"] - 1
    guard = document["maps"][0]["characters"][0]
    hero = document["hero"]
    return ([ground], (hero["x"], hero["y"]), hero["facing"],
            [((guard["x"], guard["y"]), STANDING[guard["facing"]])])


class Damage:
    """A row: what lies in saves/world.json, the fault the start-up names for it
    (after "saves/world.json: "; `prefix`: the message starts so), and whether the
    backup beside it is good. `message` None: the file is read and continued."""

    def __init__(self, name, make, message, prefix=False, backup_good=True):
        self.name, self.make, self.message = name, make, message
        self.prefix, self.backup_good = prefix, backup_good


NOT_JSON = "is not valid JSON: "

# The reader is the same code whatever the length it is given, and the unit tests
# (SaveFormat.ACutTextIsRefusedAtEveryLength) cut a small save at every length; here
# the cut lengths are a sample spread over the file, each one run of the game.
DAMAGES = [
    Damage("empty_file", cut(0), "is empty"),
    Damage("cut_to_1_byte", cut(1), NOT_JSON, prefix=True),
    Damage("cut_at_10_percent", cut(0.1), NOT_JSON, prefix=True),
    Damage("cut_at_20_percent", cut(0.2), NOT_JSON, prefix=True),
    Damage("cut_at_30_percent", cut(0.3), NOT_JSON, prefix=True),
    Damage("cut_at_40_percent", cut(0.4), NOT_JSON, prefix=True),
    Damage("cut_at_50_percent", cut(0.5), NOT_JSON, prefix=True),
    Damage("cut_at_60_percent", cut(0.6), NOT_JSON, prefix=True),
    Damage("cut_at_70_percent", cut(0.7), NOT_JSON, prefix=True),
    Damage("cut_at_80_percent", cut(0.8), NOT_JSON, prefix=True),
    Damage("cut_at_90_percent", cut(0.9), NOT_JSON, prefix=True),
    Damage("cut_before_the_last_brace", cut(-2), NOT_JSON, prefix=True),
    # Only the line end after the last brace is gone: the save is whole.
    Damage("cut_only_the_last_line_end", cut(-1), None),
    Damage("flipped_byte", flipped_hero_x, "the checksum does not match its content"),
    Damage("hero_x_a_text", edited(setter("hero", "x", "4")),
           "hero.x: is a text, not a whole number"),
    Damage("hidden_a_number", edited(setter("maps", 0, "characters", 0, "hidden", 1)),
           "maps[0].characters[0].hidden: is a number, not true or false"),
    Damage("story_values_a_list", edited(setter("story", "values", [])),
           "story.values: is an array, not an object"),
    Damage("hero_cell_out_of_range", edited(setter("hero", "x", 2000000)),
           "hero.x: 2000000 is outside -1048576..1048576"),
    Damage("hero_cell_outside_the_map", edited(setter("hero", "x", 40)),
           "map world.tmx: the hero's cell (40,3) is outside the map, closed or taken"),
    Damage("person_cell_outside_the_map", edited(setter("maps", 0, "characters", 0, "y", 50)),
           "map world.tmx: 'guard' stands on (6,50), which is outside the map or closed"),
    Damage("changed_cell_outside_the_map",
           edited(setter("maps", 0, "changed_tiles", 0, "x", 12)),
           "map world.tmx: the changed cell (12,1) of layer 'under0' is outside the map"),
    Damage("map_no_longer_there", edited(also_a_map("cellar.tmx")),
           "map cellar.tmx cannot be read: cellar.tmx: cannot read the file"),
    Damage("person_no_longer_there", edited(also_a_person("tam", (2, 2))),
           "map world.tmx: there is no person 'tam' any more"),
    Damage("newer_format", edited(setter("format", 2)),
           "was made by a newer tavo (format 2; this one reads format 1)"),
    Damage("folder_in_its_place", lambda: FOLDER, "is a folder, not a file"),
    Damage("sparse_1_gb", lambda: SPARSE_GB, "is larger than 16 MB (1073741824 bytes)"),
    Damage("save_and_backup_both_damaged", flipped_hero_x,
           "the checksum does not match its content", backup_good=False),
]


def put(path, content):
    path.parent.mkdir(parents=True, exist_ok=True)
    if content is FOLDER:
        path.mkdir()
        (path / "inside.json").write_bytes(MAIN_TEXT)
    elif content is SPARSE_GB:
        with open(path, "wb") as sparse:
            sparse.truncate(1 << 30)
    else:
        path.write_bytes(content)


class DamagedSaveTest(SaveTest):
    """Each row through the real program: the start-up names the file and its fault
    on a red line and in tavo_err.txt, then offers the backup (and continuing gives
    the backup's state), or, with both damaged, a new game only."""

    def run_row(self, row):
        with Xvfb() as display, self.world_game(display) as game:
            save = game.folder / SAVE
            put(save, row.make())
            put(save.with_name(save.name + ".bak"), seal(BACKUP) if row.backup_good else b"")
            wanted = []
            if row.message is not None:
                wanted.append((f"{SAVE}: {row.message}", row.prefix))
            if not row.backup_good:
                wanted.append((f"{SAVE}.bak: is empty", False))
            can_continue = row.message is None or row.backup_good
            shown = self.await_start(game, len(wanted),
                                     CONTINUE_PROMPT if can_continue else NEW_GAME_PROMPT)
            logged = [line[len("Save not loaded: "):]
                      for line in game.log("tavo_err.txt").splitlines()
                      if line.startswith("Save not loaded: ")]
            self.assertEqual(len(logged), len(wanted), logged)
            for got, (message, prefix) in zip(logged, wanted):
                if prefix:
                    self.assertTrue(got.startswith(message), f"{got!r} is not {message!r}...")
                else:
                    self.assertEqual(got, message)
            self.assertEqual(shown, [fitted("Save not loaded: " + line) for line in logged])
            if not can_continue:
                game.keys("space")
                layers, hero, facing, others = [TABLE_GROUND], (3, 3), "down", [
                    ((6, 2), STANDING["down"])]
            else:
                game.keys("Return")
                layers, hero, facing, others = table_state(
                    MAIN if row.message is None else BACKUP)
            game.wait_for(self.view_check(layers, [], hero, facing, others), 10,
                          f"the hero on {hero} facing {facing}")
            self.escape(game)


def _add_row_tests():
    for row in DAMAGES:
        def test(self, row=row):
            self.run_row(row)
        test.__name__ = f"test_{row.name}"
        setattr(DamagedSaveTest, test.__name__, test)


_add_row_tests()


class NewerSaveTest(SaveTest):
    def test_a_save_from_a_newer_tavo_is_never_written_over(self):
        newer = copy.deepcopy(MAIN)
        newer["format"] = 2
        newer["what_it_adds"] = {"weather": "rain"}
        with Xvfb() as display, self.world_game(display) as game:
            save = game.folder / SAVE
            backup = save.with_name(save.name + ".bak")
            put(save, seal(newer))
            put(backup, seal(BACKUP))
            kept = (save.read_bytes(), backup.read_bytes())
            why = f"{SAVE}: was made by a newer tavo (format 2; this one reads format 1)"
            self.assertEqual(self.await_start(game, 1, CONTINUE_PROMPT),
                             [fitted("Save not loaded: " + why)])
            game.keys("Return")
            layers, hero, facing, others = table_state(BACKUP)
            game.wait_for(self.view_check(layers, [], hero, facing, others), 10,
                          "the backup's state")
            game.keys("F5")
            game.wait_for(self.notice_check(f"Cannot save: {why}; it is kept as it is"), 5,
                          "why the game cannot save, on top")
            self.walk(game, layers, [], "Up", (hero[0], hero[1] - 1), "up", others)
            self.assertIn(f"Save failed: {why}; it is kept as it is", game.log("tavo_err.txt"))
            self.assertEqual((save.read_bytes(), backup.read_bytes()), kept)
            self.assertEqual(sorted(p.name for p in save.parent.iterdir()),
                             ["world.json", "world.json.bak"])
            self.escape(game)


# ---------------------------------------------------------------- a full or read-only disk


@contextlib.contextmanager
def small_disk(test, size="256k"):
    """A tmpfs of `size` mounted on a new folder, unmounted and removed afterwards.
    Fails the test, saying why, where mounting is not permitted."""
    folder = Path(tempfile.mkdtemp(prefix="tavo-disk-"))
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size},mode=0700", "tmpfs",
                           str(folder)], capture_output=True, text=True)
    if done.returncode != 0:
        folder.rmdir()
        test.fail(f"cannot mount a tmpfs on {folder}: the disk tests need root (or "
                  f"CAP_SYS_ADMIN): {done.stderr.strip()}")
    try:
        yield folder
    finally:
        if subprocess.run(["umount", str(folder)]).returncode != 0:
            subprocess.run(["umount", "-l", str(folder)])
        folder.rmdir()


def fill(folder):
    """Writes into `folder` until its file system has no room left."""
    with open(folder / "filler", "wb", buffering=0) as filler:
        block = b"\xa5" * 4096
        while True:
            try:
                filler.write(block)
            except OSError:
                break
        for size in (512, 64, 1):  # the last part of a page
            while True:
                try:
                    filler.write(block[:size])
                except OSError:
                    break


def make_read_only(folder):
    subprocess.run(["mount", "-o", "remount,ro", str(folder)], check=True)


class DiskTest(SaveTest):
    """A save that cannot be written loses nothing: the game says why and goes on,
    the save and its backup stay as they were, and the save still continues."""

    def hero_x_saved(self, save, x):
        def saved():
            try:
                return json.loads(save.read_text())["hero"]["x"] == x
            except (OSError, ValueError):
                return False
        deadline = time.monotonic() + scaled(5)
        while not saved():
            self.assertLess(time.monotonic(), deadline, f"no save with the hero on x = {x}")
            time.sleep(0.05)

    def refused_save(self, spoil, reason):
        guard = [((6, 2), STANDING["down"])]
        with small_disk(self) as disk, Xvfb() as display:
            save = disk / "x.json"
            backup = disk / "x.json.bak"
            folder = Path(tempfile.mkdtemp(prefix="tavo-e2e-disk-"))
            try:
                with self.world_game(display, save, folder) as game:
                    self.await_start(game, 0, NEW_GAME_PROMPT)
                    game.keys("space")
                    game.wait_for(self.view_check([TABLE_GROUND], [], (3, 3), "down", guard),
                                  10, "the map")
                    game.keys("F5")
                    game.wait_for(self.notice_check("Game saved"), 5, "'Game saved' on top")
                    self.walk(game, [TABLE_GROUND], [], "Right", (4, 3), "right", guard)
                    game.keys("F5")
                    self.hero_x_saved(save, 4)
                    self.assertEqual(json.loads(backup.read_text())["hero"]["x"], 3)
                    kept = (save.read_bytes(), backup.read_bytes())

                    spoil(disk)
                    self.walk(game, [TABLE_GROUND], [], "Right", (5, 3), "right", guard)
                    game.keys("F5")
                    why = f"{save}: {reason}"
                    game.wait_for(self.notice_check(f"Cannot save: {why}"), 5,
                                  "why the game cannot save, on top")
                    self.assertIn(f"Save failed: {why}", game.log("tavo_err.txt"))
                    self.walk(game, [TABLE_GROUND], [], "Down", (5, 4), "down", guard)
                    self.assertEqual((save.read_bytes(), backup.read_bytes()), kept)
                    left = sorted(p.name for p in disk.iterdir() if p.name != "filler")
                    self.assertEqual(left, ["x.json", "x.json.bak"])
                    for path in (save, backup):
                        self.assertIn(f"loaded: {path}\n", self.check_save(path, one=True))
                    self.escape(game)

                # Started again: the last save that was written continues.
                with self.world_game(display, save, folder) as game:
                    self.await_start(game, 0, CONTINUE_PROMPT)
                    game.keys("Return")
                    game.wait_for(self.view_check([TABLE_GROUND], [], (4, 3), "right", guard),
                                  10, "the last save written, continued")
                    self.escape(game)
            finally:
                shutil.rmtree(folder, ignore_errors=True)

    def test_a_full_disk_loses_no_save(self):
        self.refused_save(fill, "No space left on device")

    def test_a_read_only_folder_loses_no_save(self):
        self.refused_save(make_read_only, "Read-only file system")


# ---------------------------------------------------------------- killed while saving

# Saves every frame (wait(0) lets one frame pass), and logs each save once written.
KILL_LUA = """\
function on_enter()
  while true do
    set('n', (get('n') or 0) + 1)
    local ok, why = save()
    if ok then log('saved ' .. get('n')) else log('not saved: ' .. why) end
    wait(0)
  end
end
"""

# Kills in one run of the test: 1,000 take about four minutes in a plain build;
# builds whose game runs slower (the sanitizers') kill 100 times: they look for
# faults in the same code paths, and the count would cost them a quarter hour.
# TAVO_KILLS sets the count, TAVO_KILL_SEED the seed of the kill moments.
DEFAULT_KILLS = 1000 if harness.TIME_SCALE <= 1 else 100


class KillTest(SaveTest):
    """The game saving every frame is killed with SIGKILL at random moments, again
    and again, each run continuing the save the last one left. After each kill the
    save (or its backup) must read, and hold a state that was really saved: its
    count n never goes back, and is one the game logged as saved, or one more than
    the last logged (the kill came between the save and its log line). Each run
    also shows that the game continues from that save: its first save is n + 1."""

    SAVED = re.compile(r"^saved (\d+)$", re.M)

    def await_saving(self, game, offset, timeout=10):
        """Waits for the run's first logged save; returns the log's text since `offset`."""
        deadline = time.monotonic() + scaled(timeout)
        while True:
            text = self.log_since(game, offset)
            if self.SAVED.search(text):
                return text
            if not game.running():
                raise AssertionError(f"tavo ended before saving:\n{text[-2000:]}")
            if time.monotonic() >= deadline:
                raise AssertionError(f"no save logged within {scaled(timeout):.1f} s:\n"
                                     f"{text[-2000:]}")
            time.sleep(0.01)

    def await_prompt(self, game, prompt):
        line = 1 + len(LOADED)
        top = scene.status_y(line)

        def check(shot):
            ask = self.font.read(shot, 0, 0, len(prompt), self.yellow, self.background)
            return None if ask == prompt else f"line {line} reads {ask!r}"
        game.wait_for(check, 20, f"the prompt {prompt!r}", rows=(top, 8))

    def test_killed_while_saving_every_frame_no_save_is_lost(self):
        kills = int(os.environ.get("TAVO_KILLS", DEFAULT_KILLS))
        seed = int(os.environ.get("TAVO_KILL_SEED", "20"))
        chance = random.Random(seed)
        ground = mapscene.pattern(8, 6)
        files = {"world.tmx": scripted(mapscene.tmx([ground], hero=(2, 2))).encode(),
                 "tiles.tsx": mapscene.tsx().encode(), "world.lua": KILL_LUA.encode()}
        folder = game_folder(self.config, DEFAULT_INI, files)
        save = folder / SAVE
        logged = set()  # every n the game logged as saved
        last_n = 0  # the n of the save after the last kill
        saves_logged = backups_used = most_temporaries = checked = cut_short = 0
        started = time.monotonic()
        try:
            with Xvfb() as display:
                subprocess.run(["xdotool", "mousemove", "320", "240"], env=display.env(),
                               check=True, timeout=scaled(30))
                for kill in range(kills):
                    with Game(self.config, display, folder=folder,
                              args=["--map", "world.tmx", "--save", SAVE]) as game:
                        offset = self.log_end(game)
                        game.start(wait_for_window=False)
                        self.await_prompt(game, CONTINUE_PROMPT if kill else NEW_GAME_PROMPT)
                        game.keys("Return", delay_ms=0)
                        self.await_saving(game, offset)
                        time.sleep(chance.uniform(0, 0.05))  # the moment of the kill
                        game.signal(signal.SIGKILL)
                        self.assertEqual(game.wait_exit(10), -9)
                        text = self.log_since(game, offset)
                    self.assertNotIn("not saved", text)
                    values = [int(n) for n in self.SAVED.findall(text)]
                    self.assertEqual(values[0], last_n + 1,
                                     f"kill {kill}: the run did not continue the save")
                    self.assertEqual(values, list(range(values[0], values[-1] + 1)))
                    logged.update(values)
                    saves_logged += len(values)

                    report = self.check_save(save)
                    found = re.search(r"^loaded: (.*)$", report, re.M)
                    self.assertIsNotNone(found, f"kill {kill}: no save loads:\n{report}")
                    backups_used += found.group(1).endswith(".bak")
                    n = int(re.search(r"^value n: (-?\d+)$", report, re.M).group(1))
                    self.assertGreaterEqual(n, last_n, f"kill {kill}: the save went back")
                    self.assertTrue(n in logged or n == max(logged) + 1,
                                    f"kill {kill}: n = {n} was never saved "
                                    f"(last logged {max(logged)})")
                    last_n = n
                    temporaries = [p.name for p in save.parent.iterdir() if ".tmp-" in p.name]
                    most_temporaries = max(most_temporaries, len(temporaries))
                    cut_short += bool(temporaries)  # the kill came in the middle of a save
                    self.assertLessEqual(len(temporaries), 2,
                                         f"kill {kill}: the folder fills up: {temporaries}")
                    checked += 1
        finally:
            shutil.rmtree(folder, ignore_errors=True)
            elapsed = time.monotonic() - started
            print(f"\n{checked} of {kills} kills checked (seed {seed}) in {elapsed:.1f} s, "
                  f"{elapsed / max(checked, 1):.2f} s each; {saves_logged} saves logged; "
                  f"{cut_short} kills came in the middle of writing a save (a temporary "
                  f"file left); the backup was used {backups_used} times; at most "
                  f"{most_temporaries} temporary files were left at once")

if __name__ == "__main__":
    unittest.main()
