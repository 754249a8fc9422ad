"""End-to-end tests of map scripts: `tavo --map world.tmx` whose map names world.lua,
played with real keys in a private X display and checked from the screen and logs.

Run one with CTest (`ctest --test-dir build -R e2e.a_question`) or directly:
    python3 tests/e2e/test_scripts.py ScriptTest.test_a_script_error_shows_while_the_game_goes_on
"""

import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from harness import Game, Xvfb, scaled  # noqa: E402
import mapscene  # noqa: E402
from scene import STANDING  # noqa: E402
from test_maps import DEFAULT_INI, ROCK, SAND, MapGameTest, TalkReading  # noqa: E402


def scripted(tmx_text, script="world.lua"):
    """The map with its `script` property."""
    head, rest = tmx_text.split("\n <tileset", 1)
    return (f'{head}\n <properties><property name="script" type="file" value="{script}"/>'
            f"</properties>\n <tileset{rest}")


class ScriptTest(TalkReading):
    def script_game(self, display, tmx_text, script, args=()):
        files = {"world.tmx": scripted(tmx_text).encode(),
                 "tiles.tsx": mapscene.tsx({ROCK: {"blocked": "true"}}).encode(),
                 "world.lua": script.encode()}
        return Game(self.config, display, ini=DEFAULT_INI, files=files,
                    args=["--map", "world.tmx", *args])

    def await_log(self, game, line, timeout=10):
        """Waits until tavo.log holds `line` (the scripts' log() writes there)."""
        deadline = time.monotonic() + scaled(timeout)
        while line not in (game.log("tavo.log") or ""):
            if not game.running():
                raise AssertionError(f"tavo ended while waiting for {line!r} in tavo.log")
            if time.monotonic() >= deadline:
                raise AssertionError(f"{line!r} not in tavo.log within {scaled(timeout):.1f} s")
            time.sleep(0.05)

    def start_scripted(self, game, under, hero_cell, others=()):
        self.await_prompt(game)
        game.keys("space")
        game.wait_for(self.view_check(under, [], hero_cell, "down", others), 10,
                      f"the map with the hero at {hero_cell}")

    def error_check(self, start):
        def check(shot):
            text = self.font.read(shot, 0, 0, 59, self.palette.colour(255, 80, 80),
                                  self.background).rstrip()
            return None if text.startswith(start) else f"top row reads {text!r}"
        return check

    def test_a_question_answered_with_the_keys_changes_what_happens(self):
        # The sage asks; the second answer opens the rock in the hero's way.
        ground = mapscene.pattern(12, 8)
        ground[3][5] = ROCK
        opened = [row[:] for row in ground]
        opened[3][5] = SAND
        script = ("function chat(name)\n"
                  "  log('asking ' .. name)\n"
                  "  local n = ask('Open the way?', 'No', 'Yes', 'Later')\n"
                  "  log('answer ' .. n)\n"
                  "  if n == 2 then set_tile('under0', 5, 3, %d) say('It is open.') end\n"
                  "end\n" % (SAND + 1))
        world = mapscene.tmx([ground], hero=(4, 3), objects=[
            mapscene.point(2, "sage", (4, 4), "npc", on_talk="chat")])
        sage = ((4, 4), STANDING["down"])
        with Xvfb() as display, self.script_game(display, world, script) as game:
            self.start_scripted(game, [ground], (4, 3), [sage])
            self.walk(game, [ground], [], "Right", (4, 3), "right", [sage])  # the rock
            game.keys("Down")  # turn to the sage
            game.wait_for(self.view_check([ground], [], (4, 3), "down", [sage]), 5,
                          "the hero facing the sage")
            game.keys("space")
            self.await_log(game, "asking sage")
            game.keys("Down")
            game.keys("Return")
            self.await_log(game, "answer 2")
            game.wait_for(self.page_check(["It is open."]), 5, "the sage's answer")
            game.keys("space")
            self.walk(game, [opened], [], "Right", (5, 3), "right", [((4, 4), STANDING["up"])])
            self.escape(game)

    def test_a_cutscene_walk_keeps_the_hero_still(self):
        ground = mapscene.pattern(12, 8)
        script = ("function on_enter()\n"
                  "  log('walking')\n"
                  "  walk_to('runner', 9, 2)\n"
                  "  face('runner', 'left')\n"
                  "  log('arrived')\n"
                  "end\n")
        world = mapscene.tmx([ground], hero=(2, 2), objects=[
            mapscene.point(2, "runner", (6, 6), "npc", text="Hi")])
        with Xvfb() as display, self.script_game(display, world, script) as game:
            self.await_prompt(game)
            game.keys("space")
            self.await_log(game, "walking")
            game.keys("Down", "Down")  # a cutscene: the hero takes no walking keys
            self.await_log(game, "arrived")
            game.wait_for(self.view_check([ground], [], (2, 2), "down",
                                          [((9, 2), STANDING["left"])]), 5,
                          "the runner on (9, 2) facing left, the hero where it was")
            self.walk(game, [ground], [], "Down", (2, 3), "down", [((9, 2), STANDING["left"])])
            self.escape(game)

    def test_a_script_error_shows_while_the_game_goes_on(self):
        ground = mapscene.pattern(12, 8)
        script = "function on_enter()\n  local door = nil\n  door.open = true\nend\n"
        with Xvfb() as display, self.script_game(display, mapscene.tmx([ground], hero=(3, 3)),
                                                 script) as game:
            self.start_scripted(game, [ground], (3, 3))
            game.wait_for(self.error_check("world.lua:3:"), 5, "the script's error on top")
            self.assertIn("world.lua:3:", game.log("tavo_err.txt"))
            self.walk(game, [ground], [], "Right", (4, 3), "right")
            self.escape(game)

    def test_a_script_that_does_not_load_refuses_the_map(self):
        ground = mapscene.pattern(6, 4)
        with Xvfb() as display, self.script_game(display, mapscene.tmx([ground], hero=(1, 1)),
                                                 "function on_enter(\n") as game:
            game.start(wait_for_window=False)
            self.assertEqual(game.wait_exit(10), 2)
            lines = game.stderr_text().splitlines()
            self.assertEqual(len(lines), 1, lines)
            self.assertIn("world.lua:2:", lines[0])
            self.assertIn("world.lua:2:", game.log("tavo_err.txt"))

    def test_check_loads_the_scripts_of_every_map(self):
        ground = mapscene.pattern(6, 4)
        world = scripted(mapscene.tmx([ground], hero=(1, 1), objects=[
            mapscene.area(2, "door", (3, 1), "warp", map="cellar.tmx", spawn="in")]))
        cellar = scripted(mapscene.tmx([ground], objects=[mapscene.point(1, "in", (1, 1))]),
                          "cellar.lua")
        files = {"world.tmx": world.encode(), "cellar.tmx": cellar.encode(),
                 "tiles.tsx": mapscene.tsx().encode(), "world.lua": b"function on_enter() end\n"}
        for cellar_script, status in ((b"greeting = 'fine'\n", 0), (b"x = = 1\n", 2)):
            with self.subTest(cellar_script=cellar_script), \
                    Game(self.config, None, files=dict(files, **{"cellar.lua": cellar_script}),
                         args=["--check", "world.tmx"]) as game:
                game.start()
                self.assertEqual(game.wait_exit(10), status, game.stderr_text())
                if status:
                    self.assertIn("cellar.lua:1:", game.stderr_text())


if __name__ == "__main__":
    unittest.main()
