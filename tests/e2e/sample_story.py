"""The sample world's story (maps/village.lua, maps/house.lua) as a player plays it:
the keys, the cells each step ends on and the boxes the scripts show. The end-to-end
test plays it (test_story.py), and so does the demo that records it for the README
(scripts/demo_map.py --story).

The hero walks to Ada's house, where she comes over and asks for help; the first
answer, "Not now", leaves the hero inside, and a word with her asks again; "Yes"
shows the hero out. The key lies in the reeds where the path meets the pond; the
locked gate opens with it and the hero walks into the garden, where the fence
stood, and Tam comes over. The story's last line goes to tavo.log.
"""

import time

from harness import scaled
from mapwalker import wrap

START = ("village.tmx", (8, 20))
GREETING = wrap("Oh, a visitor! Wipe your feet on the mat, please.")
QUESTION = wrap("I lost the key to Tam's garden gate by the pond. Will you look for it?") + [
    "Yes, I'll find it", "Not now"]
NOT_NOW = wrap("Never mind. Help yourself at the table, the bread is fresh.")
YES = wrap("Bless you! I was feeding the frogs where the path meets the water. Off you go!")
KEY_FOUND = wrap("There, between the reeds: a small brass key. Ada's key!")
KEY_TURNS = wrap("Ada's key turns with a creak...")
GATE_OPENS = wrap("...the gate swings open, and Tam hurries in to see his flowers.")
THANKS = wrap("Thank you, friend! Come and see the garden whenever you like.")
LAST_LINE = "story: the garden gate is open and Tam is among his flowers"
END = ("village.tmx", (32, 15))

# (what, arguments): "walk" key count; "box" key lines (a step, or a key, that makes
# the box show those lines); "close" [lines that show next]; "arrive" map cell.
TOUR = [
    # Along the road and up the path to Ada's door: she comes over and greets the hero.
    ("walk", "Right", 14), ("walk", "Up", 7), ("step", "Up", GREETING), ("close", QUESTION),
    # The second answer: she goes back to her table and the hero stays inside.
    ("key", "Down"), ("close", NOT_NOW, "Return"), ("close",), ("arrive", "house.tmx", (6, 6)),
    ("walk", "Up", 1), ("walk", "Left", 2),
    # A word with her asks again; the first answer shows the hero out.
    ("box", "space", QUESTION), ("close", YES, "Return"), ("close",),
    ("arrive", "village.tmx", (22, 13)),
    # Down the path to the pond: the key lies in the reeds where the path ends.
    ("walk", "Down", 15), ("walk", "Right", 13), ("step", "Right", KEY_FOUND), ("close",),
    # Up to the gate, which opens with the key.
    ("walk", "Left", 4), ("walk", "Up", 11), ("step", "Up", KEY_TURNS), ("close", GATE_OPENS),
    ("close",), ("arrive", "village.tmx", (32, 16)),
    # Through the gate, where the fence stood: Tam comes over, and the story ends.
    ("step", "Up", THANKS), ("close",), ("arrive",) + END,
]


def play(walker, linger=lambda: None):
    """Plays the tour with `walker` (a MapWalker of a game just past its key prompt);
    `linger` is called while each box shows, before it is closed (time to read it)."""
    walker.arrive(*START)
    for what, *arguments in TOUR:
        if what == "walk":
            walker.walk(*arguments)
        elif what == "step":
            key, lines = arguments
            walker.step_to_box(key, lines)
            linger()
        elif what == "box":
            key, lines = arguments
            walker.game.keys(key)
            walker.read_box(lines, f"the box showing {lines} after {key}")
            linger()
        elif what == "key":
            walker.game.keys(*arguments)
            linger()
        elif what == "close":
            then = arguments[0] if arguments else None
            walker.close_box(then, *arguments[1:])
            if then:
                linger()
        elif what == "arrive":
            walker.arrive(*arguments)
        else:
            raise ValueError(f"no such step of the tour: {what}")


def wait_for_log(game, line, timeout):
    """Waits until tavo.log holds `line`."""
    deadline = time.monotonic() + scaled(timeout)
    while line not in (game.log("tavo.log") or ""):
        if time.monotonic() >= deadline:
            game.failed = True
            raise AssertionError(f"tavo.log never got {line!r}:\n{game.log('tavo.log')}")
        time.sleep(0.1)
