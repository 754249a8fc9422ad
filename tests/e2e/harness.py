"""Drives the real tavo executable in a private X display (Python 3 stdlib only).

A test starts an `Xvfb` (its own server, never the user's display), runs the game
in a fresh folder with copies of the run folder's pictures and a game.ini of its
choice, sends real key presses with xdotool and reads the screen back (straight
from the server with xgrab, or with ImageMagick's `import` where that fails).
The game draws 8-bit palette indices; the X driver shows them through the
palette of colorpal.pcx, so expected pictures are built from the same PCX files
and compared as RGB.

The library paints the window from its own thread, some time after the game has
drawn into its screen bitmap: never sleep and look once, poll with a deadline
(`Game.wait_for`). Deadlines are multiplied by TAVO_E2E_TIME_SCALE when it is
set, else by the factor the build gives its tests (TAVO_E2E_BUILD_TIME_SCALE, set
by CTest: above 1 for the sanitizer builds), else 1.

The library's keyboard buffer holds 63 keys and drops the rest without a word:
never send more than KEY_BURST keys before the game is seen to have taken them.

Everything started here is stopped again by the context managers, also when a
test fails half-way: the game first, then the X server; both also die with the
test process if that is killed.

A run with broken pictures, killed half-way, sampled for memory:

    with Xvfb() as display, Game(Config().check(), display, ini="CharacterSizeX = 0\n",
                                 files={"npc.pcx": b"not a picture"}) as game:
        game.start()
        game.keys("space")
        game.wait_for(some_check, 10, "what it waits for")  # some_check(Image) -> None or why not
        kib = game.rss_kib()
        game.signal(signal.SIGKILL)
        status = game.wait_exit(5)                          # -9
        text = game.log("tavo.log")
"""

import ctypes
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
from pathlib import Path

from other_user import OtherUser
from xgrab import XGrab, XGrabError

ROOT = Path(__file__).resolve().parents[2]
TIME_SCALE = float(os.environ.get("TAVO_E2E_TIME_SCALE")
                   or os.environ.get("TAVO_E2E_BUILD_TIME_SCALE") or "1")

# Keys sent at once at most: well inside the library's 63-key buffer.
KEY_BURST = 50

SCREEN_W, SCREEN_H = 640, 480


def scaled(seconds):
    return seconds * TIME_SCALE


def artifacts_dir():
    path = Path(os.environ.get("TAVO_E2E_ARTIFACTS", Path(tempfile.gettempdir()) / "tavo-e2e"))
    path.mkdir(parents=True, exist_ok=True)
    return path


class Config:
    """Where the executable, the run folder and the glyph helper are.

    CTest passes them in the environment; by hand the default build folder is used.
    """

    def __init__(self):
        build = ROOT / "build"
        self.tavo = Path(os.environ.get("TAVO_EXE", build / "tavo")).resolve()
        self.run_dir = Path(os.environ.get("TAVO_RUN_DIR", build / "run")).resolve()
        self.glyphs = Path(os.environ.get("TAVO_GLYPHS",
                                          build / "tests" / "e2e" / "tavo_glyphs")).resolve()

    def check(self):
        for path in (self.tavo, self.glyphs):
            if not path.is_file():
                raise FileNotFoundError(f"{path} is missing: build the project first")
        if not (self.run_dir / "colorpal.pcx").is_file():
            raise FileNotFoundError(f"{self.run_dir} holds no colorpal.pcx: build the art first")
        return self


# ---------------------------------------------------------------- pictures


class Image:
    """An RGB picture, 3 bytes per pixel, rows top to bottom."""

    def __init__(self, width, height, data):
        if len(data) != width * height * 3:
            raise ValueError("pixel data does not match the size")
        self.width, self.height, self.data = width, height, bytes(data)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def row(self, y, x=0, width=None):
        width = self.width - x if width is None else width
        i = (y * self.width + x) * 3
        return self.data[i:i + width * 3]

    def crop(self, x, y, width, height):
        rows = b"".join(self.row(y + r, x, width) for r in range(height))
        return Image(width, height, rows)

    def ppm(self):
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + self.data

    def save(self, path):
        """Writes PPM, or any format ImageMagick knows when the suffix says so."""
        path = Path(path)
        if path.suffix == ".ppm":
            path.write_bytes(self.ppm())
        else:
            subprocess.run(["convert", "ppm:-", str(path)], input=self.ppm(), check=True)
        return path


def parse_ppm(data):
    """Reads a binary PPM (P6) with 8-bit samples."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
    if magic != b"P6" or maxval != 255:
        raise ValueError(f"not an 8-bit P6 picture: {magic!r}, maxval {maxval}")
    pos += 1  # the single white space after the header
    return Image(width, height, data[pos:pos + width * height * 3])


class IndexedImage:
    """An 8-bit palette-index picture, as the game's sheets are."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, bytes(pixels)

    def at(self, x, y):
        return self.pixels[y * self.width + x]


def load_pcx(path):
    """Decodes an 8-bit, single-plane PCX file the way the library's loader does.

    Returns (IndexedImage, palette) where the palette holds the 256 (r, g, b) bytes
    stored in the file (0..255; the library keeps them divided by 4).
    """
    data = Path(path).read_bytes()
    if len(data) < 128 + 769 or data[0] != 10 or data[3] != 8 or data[65] != 1:
        raise ValueError(f"{path}: not an 8-bit single-plane PCX file")
    xmin, ymin, xmax, ymax = struct.unpack_from("<4H", data, 4)
    bytes_per_line = struct.unpack_from("<H", data, 66)[0]
    width, height = xmax - xmin + 1, ymax - ymin + 1
    pixels = bytearray()
    pos = 128
    for _ in range(height):
        line, x = bytearray(width), 0
        while x < bytes_per_line:
            byte = data[pos]
            pos += 1
            count = 1
            if byte & 0xC0 == 0xC0:
                count, byte = byte & 0x3F, data[pos]
                pos += 1
            for _ in range(count):
                if x < width:
                    line[x] = byte
                x += 1
        pixels += line
    tail = data[-769:]
    if tail[0] != 0x0C:
        raise ValueError(f"{path}: no 256-colour palette at the end")
    palette = [tuple(tail[1 + 3 * i:4 + 3 * i]) for i in range(256)]
    return IndexedImage(width, height, pixels), palette


class Palette:
    """The screen palette: colorpal.pcx as the game loads it and the X driver shows it."""

    def __init__(self, pcx_path):
        _, stored = load_pcx(pcx_path)
        self.vga = [tuple(c >> 2 for c in rgb) for rgb in stored]  # the library's 6-bit values

    @staticmethod
    def _to_screen(v):
        # The X driver widens 6-bit values by repeating the top bits: 63 -> 255.
        return (v << 2) | (v >> 4)

    def rgb(self, index):
        return tuple(self._to_screen(v) for v in self.vga[index])

    def makecol(self, r, g, b):
        """The index makecol() gives in 8-bit mode: the library's best fit.

        Weighted squared distance on 6-bit values, green first; index 0 is only
        chosen for the library's mask pink; the first of equal fits wins.
        """
        r, g, b = r >> 2, g >> 2, b >> 2
        candidates = range(0, 256) if (r, g, b) == (63, 0, 63) else range(1, 256)
        best, best_diff = 0, None
        for i in candidates:
            pr, pg, pb = self.vga[i]
            diff = (pg - g) ** 2 * 59 * 59 + (pr - r) ** 2 * 30 * 30 + (pb - b) ** 2 * 11 * 11
            if best_diff is None or diff < best_diff:
                best, best_diff = i, diff
        return best

    def colour(self, r, g, b):
        """The RGB a makecol(r, g, b) colour appears as on the screen."""
        return self.rgb(self.makecol(r, g, b))


class Font:
    """The library's 8x8 font, taken from the glyph helper, to draw and to read text."""

    SIZE = 8
    FIRST = 32

    def __init__(self, helper):
        out = subprocess.run([str(helper)], capture_output=True, check=True, timeout=30).stdout
        header = out.split(b"\n", 3)
        width, height = map(int, header[1].split())
        strip = header[3]
        if height != self.SIZE or len(strip) != width * height:
            raise ValueError("the glyph helper printed an unexpected strip")
        self.glyphs = {}
        for n in range(width // self.SIZE):
            rows = tuple(
                tuple(strip[y * width + n * self.SIZE + x] != 0 for x in range(self.SIZE))
                for y in range(self.SIZE)
            )
            self.glyphs[chr(self.FIRST + n)] = rows
        self.by_shape = {}
        for char, rows in self.glyphs.items():
            self.by_shape.setdefault(rows, char)  # ' ' is the first of the blank shapes

    def read(self, image, x, y, count, fg, bg, tolerance=2):
        """The text drawn at (x, y) with `count` cells in colour `fg` on `bg`.

        A cell that is not exactly one glyph in those two colours reads as '\\ufffd'.
        """
        text = []
        for n in range(count):
            rows, ok = [], True
            for gy in range(self.SIZE):
                row = []
                for gx in range(self.SIZE):
                    px = image.pixel(x + n * self.SIZE + gx, y + gy)
                    if close(px, fg, tolerance):
                        row.append(True)
                    elif close(px, bg, tolerance):
                        row.append(False)
                    else:
                        ok = False
                        break
                if not ok:
                    break
                rows.append(tuple(row))
            text.append(self.by_shape.get(tuple(rows), "\ufffd") if ok else "\ufffd")
        return "".join(text)


def close(a, b, tolerance=2):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


class Canvas:
    """An expected picture: RGB pixels plus a mask of the pixels that matter."""

    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.data = bytearray(bytes(fill) * (width * height))
        self.care = bytearray(b"\x01" * (width * height))
        self._spans = {}  # row -> byte ranges of the pixels that matter, made when asked

    def set(self, x, y, rgb):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = y * self.width + x
            self.data[i * 3:i * 3 + 3] = bytes(rgb)
            self.care[i] = 1
            self._spans.pop(y, None)

    def ignore(self, x, y, width, height):
        self._spans.clear()
        for yy in range(max(y, 0), min(y + height, self.height)):
            for xx in range(max(x, 0), min(x + width, self.width)):
                self.care[yy * self.width + xx] = 0

    def text(self, font, x, y, string, fg, bg):
        """textout with an opaque background, as the game's text calls draw it."""
        for n, char in enumerate(string):
            rows = font.glyphs[char]
            for gy in range(font.SIZE):
                for gx in range(font.SIZE):
                    self.set(x + n * font.SIZE + gx, y + gy, fg if rows[gy][gx] else bg)

    def _care_spans(self, y):
        """[(first byte, end byte)] of the runs of pixels that matter in row `y`."""
        spans = self._spans.get(y)
        if spans is None:
            mask = self.care[y * self.width:(y + 1) * self.width]
            spans, x = [], 0
            while x < self.width:
                if mask[x]:
                    first = x
                    while x < self.width and mask[x]:
                        x += 1
                    spans.append((first * 3, x * 3))
                else:
                    x += 1
            self._spans[y] = spans
        return spans

    def row_matches(self, image, y, x0=0, y0=0, tolerance=2):
        """Whether row `y` of this picture is what `image` shows at (x0, y0 + y).

        Quick enough to check many pictures per screenshot while a step plays:
        runs of pixels are compared whole, pixel by pixel only where they differ.
        """
        start = y * self.width
        got_row = image.row(y0 + y, x0, self.width)
        want_row = self.data[start * 3:(start + self.width) * 3]
        if got_row == want_row:
            return True
        for first, end in self._care_spans(y):
            if got_row[first:end] != want_row[first:end]:
                for i in range(first, end, 3):
                    if not close(got_row[i:i + 3], want_row[i:i + 3], tolerance):
                        return False
        return True

    def _row_mismatches(self, image, y, x0, y0, tolerance, limit, examples):
        start = y * self.width
        got_row = image.row(y0 + y, x0, self.width)
        want_row = self.data[start * 3:(start + self.width) * 3]
        mask = self.care[start:start + self.width]
        if got_row == want_row and all(mask):
            return 0
        count = 0
        for x in range(self.width):
            if not mask[x]:
                continue
            got, want = tuple(got_row[x * 3:x * 3 + 3]), tuple(want_row[x * 3:x * 3 + 3])
            if not close(got, want, tolerance):
                count += 1
                if len(examples) < limit:
                    examples.append((x0 + x, y0 + y, want, got))
        return count

    def mismatches(self, image, x0=0, y0=0, tolerance=2, limit=5):
        """(number of differing pixels, the first few as (x, y, expected, got))."""
        count, examples = 0, []
        for y in range(self.height):
            count += self._row_mismatches(image, y, x0, y0, tolerance, limit, examples)
        return count, examples


# ---------------------------------------------------------------- processes


def _die_with_parent():
    """Runs in the child before exec: end it when the test process dies.

    A test killed by CTest's timeout gets no chance to clean up; without this
    its Xvfb and a busy-looping game would outlive it.
    """
    pr_set_pdeathsig = 1
    ctypes.CDLL(None).prctl(pr_set_pdeathsig, signal.SIGKILL)


# The game's frame loop never sleeps. Below the priority of the test that watches
# it, it cannot starve the screenshots, xdotool and Xvfb of the time they need on
# a busy machine; its steps and timers go by the clock, so it shows the same.
# Only the main thread is lowered: the library paints the window from a thread of
# its own, started with the window, which keeps the usual priority.
FRAME_LOOP_NICENESS = 10


def _wait_until(condition, timeout, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        if condition():
            return True
        if time.monotonic() >= deadline:
            return False
        time.sleep(interval)


class Xvfb:
    """A private X server on a free display number, 1024x768 in 24-bit colour."""

    def __init__(self):
        self.proc = None
        self.display = None
        self.grabber = None  # the pixel connection, opened on the first screenshot

    def __enter__(self):
        read_end, write_end = os.pipe()
        try:
            # -displayfd: the server picks a free display number itself and reports it.
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True,
                preexec_fn=_die_with_parent)
            os.close(write_end)
            write_end = None
            number = self._read_display_number(read_end, scaled(20))
        finally:
            if write_end is not None:
                os.close(write_end)
            os.close(read_end)
        self.display = f":{number}"
        if not _wait_until(self._accepts_connections, scaled(20), 0.1):
            self.__exit__(None, None, None)
            raise RuntimeError(f"Xvfb on {self.display} does not accept connections")
        return self

    def _read_display_number(self, fd, timeout):
        text = b""
        deadline = time.monotonic() + timeout
        while not text.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                self.__exit__(None, None, None)
                raise RuntimeError("Xvfb did not report a display number")
            chunk = os.read(fd, 16)
            if not chunk:
                err = self.proc.stderr.read().decode(errors="replace")
                self.__exit__(None, None, None)
                raise RuntimeError(f"Xvfb ended before reporting a display:\n{err}")
            text += chunk
        return int(text)

    def _accepts_connections(self):
        return subprocess.run(["xdpyinfo"], env=self.env(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def env(self, base=None):
        env = dict(os.environ if base is None else base)
        env["DISPLAY"] = self.display
        env.pop("XAUTHORITY", None)
        return env

    def __exit__(self, *exc):
        if self.grabber:
            self.grabber.close()
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self.proc and self.proc.stderr:
            self.proc.stderr.close()
        return False

    # --- tools that talk to this server

    def keys(self, *names, delay_ms=80, wait=True):
        """Presses and releases each key in turn through the XTEST extension.

        With wait=False returns at once with the running xdotool (a Popen), so
        the screen can be watched while the keys go in.
        """
        command = ["xdotool", "key", "--delay", str(delay_ms), *names]
        if not wait:
            return subprocess.Popen(command, env=self.env())
        subprocess.run(command, env=self.env(), check=True, timeout=scaled(30))
        return None

    def screenshot(self, width=None, height=None, top=0):
        """`width` x `height` pixels of the screen from the left edge and row `top`
        (all of it by default).

        Read straight from the server (xgrab) when it can, else with ImageMagick.
        """
        if self.grabber is None:
            try:
                self.grabber = XGrab(int(self.display[1:]), scaled(10))
            except XGrabError:
                self.grabber = False
        if self.grabber:
            full_width, full_height = self.grabber.width, self.grabber.height
            return Image(*self.grabber.grab(0, top, width or full_width,
                                            height or full_height - top))
        out = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                             env=self.env(), capture_output=True, check=True,
                             timeout=scaled(30)).stdout
        shot = parse_ppm(out)
        return shot.crop(0, top, width or shot.width, height or shot.height - top)

    def windows(self):
        """[(width, height, x, y)] of the root window's children."""
        out = subprocess.run(["xwininfo", "-root", "-children"], env=self.env(),
                             capture_output=True, text=True, timeout=scaled(30)).stdout
        return [tuple(map(int, m.groups()))
                for m in re.finditer(r"\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s", out)]


MISSING = object()  # game.ini absent from the game's folder

PICTURE_SUFFIXES = (".pcx", ".bmp")


def game_folder(config, ini=MISSING, files=None, folder=None):
    """A folder to run the game in: the run folder's pictures, game.ini and `files`.

    `ini` is the text of game.ini (MISSING for none); `files` maps names to bytes
    and is written last, so it can replace a picture. A new temporary folder
    unless `folder` is given.
    """
    folder = Path(folder or tempfile.mkdtemp(prefix="tavo-e2e-"))
    for picture in sorted(config.run_dir.iterdir()):
        if picture.suffix.lower() in PICTURE_SUFFIXES:
            shutil.copy(picture, folder / picture.name)
    if ini is not MISSING:
        (folder / "game.ini").write_text(ini)
    for name, content in (files or {}).items():
        (folder / name).write_bytes(content)
    return folder


class Game:
    """One run of tavo.

    Without `folder` the run gets a fresh one from game_folder(config, ini, files),
    removed afterwards; a given folder is used as it is and
    kept (several runs can share one, as a player's folder does). `display` is an
    Xvfb, or None for a run without any display. With `user` (a user name) the game
    runs as that user, its sanitizer reports kept (see other_user.py). On failure
    the folder's files, the output and the last screenshot are copied to the
    artifacts folder.
    """

    def __init__(self, config, display, ini=MISSING, files=None, folder=None, env=None,
                 args=None, user=None):
        self.config = config
        self.args = [str(a) for a in (args or [])]
        self.display = display
        self.ini = ini
        self.files = files or {}
        self.folder = Path(folder) if folder else None
        self.own_folder = folder is None
        self.extra_env = env or {}
        self.other_user = OtherUser(user) if user else None
        self.proc = None
        self.started_at = None
        self.ended_at = None
        self.returncode = None
        self.last_shot = None
        self.failed = False

    # --- life cycle

    def __enter__(self):
        if self.own_folder:
            self.folder = game_folder(self.config, self.ini, self.files)
        self.out_dir = Path(tempfile.mkdtemp(prefix="tavo-e2e-out-"))
        return self

    def start(self, wait_for_window=True):
        """Starts tavo; with a display, returns once its window is there (unless told
        not to wait, for a run that may end before the window shows)."""
        if self.display is None:
            env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "XAUTHORITY")}
        else:
            env = self.display.env()
        # Saved games go to a folder of this run's own unless the test names one: a
        # save in the user's data folder must not change what a test's start-up shows.
        env["XDG_DATA_HOME"] = str(self.out_dir / "data")
        env.update(self.extra_env)
        executable, as_user = self.config.tavo, {}
        if self.other_user:
            executable, env = self.other_user.prepare(executable, env)
            as_user = dict(user=self.other_user.uid, group=self.other_user.gid,
                           extra_groups=[])
        self.stdout = open(self.out_dir / "stdout.txt", "wb")
        self.stderr = open(self.out_dir / "stderr.txt", "wb")
        self.started_at = time.time()
        # A session of its own: no controlling terminal for the library to take over.
        self.proc = subprocess.Popen([str(executable)] + self.args, cwd=self.folder, env=env,
                                     stdin=subprocess.DEVNULL, stdout=self.stdout,
                                     stderr=self.stderr, start_new_session=True,
                                     preexec_fn=_die_with_parent, **as_user)
        if self.display is not None and wait_for_window:
            self._wait_for_window()
            self._lower_frame_loop()
        return self

    def _lower_frame_loop(self):
        # On Linux a process id names its main thread alone.
        try:
            os.setpriority(os.PRIO_PROCESS, self.proc.pid, FRAME_LOOP_NICENESS)
        except ProcessLookupError:
            pass  # ended already; whoever waits for it sees why

    def _wait_for_window(self):
        def window_up():
            if self.proc.poll() is not None:
                raise AssertionError(f"tavo ended at start-up with status {self.proc.returncode}:"
                                     f"\n{self.stderr_text()}")
            return (SCREEN_W, SCREEN_H, 0, 0) in self.display.windows()
        if not _wait_until(window_up, scaled(20), 0.1):
            raise AssertionError("no 640x480 window at the top-left corner appeared")
        # No window manager: keys go to the window under the pointer.
        subprocess.run(["xdotool", "mousemove", "320", "240"], env=self.display.env(),
                       check=True, timeout=scaled(30))

    def wait_exit(self, timeout):
        """The exit status (negative: killed by that signal); fails after `timeout`."""
        try:
            self.returncode = self.proc.wait(timeout=scaled(timeout))
        except subprocess.TimeoutExpired:
            raise AssertionError(f"tavo still runs {scaled(timeout):.1f} s later") from None
        self.ended_at = time.time()
        return self.returncode

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def signal(self, signum):
        if self.running():
            self.proc.send_signal(signum)

    def rss_kib(self):
        """Resident memory of the running game in KiB (for soak runs)."""
        for line in Path(f"/proc/{self.proc.pid}/status").read_text().splitlines():
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
        raise RuntimeError("no VmRSS line")

    def __exit__(self, exc_type, exc, tb):
        if self.proc is not None:
            if self.proc.poll() is None:
                self.proc.kill()
            self.proc.wait()
            self.stdout.close()
            self.stderr.close()
        if self.other_user:
            reports = self.other_user.collect()
            self.other_user.remove()
            if reports:
                print(f"\nthe run as {self.other_user.name} left sanitizer reports: "
                      + ", ".join(map(str, reports)))
        if exc_type is not None or self.failed:
            self._keep_for_inspection()
        if self.own_folder and self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
        shutil.rmtree(self.out_dir, ignore_errors=True)
        return False

    def _keep_for_inspection(self):
        keep = artifacts_dir() / f"{time.strftime('%H%M%S')}-{os.getpid()}"
        keep.mkdir(parents=True, exist_ok=True)
        if self.last_shot is not None:
            self.last_shot.save(keep / "last-screen.ppm")
        for source in (self.folder, self.out_dir):
            if source and source.exists():
                for item in source.iterdir():
                    if item.is_file():
                        shutil.copy(item, keep / item.name)
        print(f"\nthe failed run's folder, output and last screen are in {keep}")

    # --- input and output

    def keys(self, *names, delay_ms=80, wait=True):
        return self.display.keys(*names, delay_ms=delay_ms, wait=wait)

    def screenshot(self, rows=None):
        """The game's window area (640x480 at the top-left of the display).

        With `rows` = (top, height), only those rows of it: quicker to take.
        """
        top, height = rows or (0, SCREEN_H)
        self.last_shot = self.display.screenshot(SCREEN_W, height, top)
        return self.last_shot

    def wait_for(self, check, timeout, what, rows=None):
        """Polls screenshots until `check(image)` returns None (no complaint).

        `check` returns None when the picture is right, else a text saying what
        is wrong; the last complaint is reported when the deadline passes.
        Returns the first right picture. `rows` as for screenshot().
        """
        deadline = time.monotonic() + scaled(timeout)
        complaint = "no screenshot taken"
        while True:
            if not self.running():
                raise AssertionError(f"tavo ended (status {self.proc.returncode}) while waiting "
                                     f"for {what}; last complaint: {complaint}")
            shot = self.screenshot(rows)
            complaint = check(shot)
            if complaint is None:
                return shot
            if time.monotonic() >= deadline:
                raise AssertionError(f"{what}: not seen within {scaled(timeout):.1f} s: "
                                     f"{complaint}")

    def log(self, name):
        path = self.folder / name
        return path.read_text(errors="replace") if path.exists() else None

    def stderr_text(self):
        self.stderr.flush()
        return (self.out_dir / "stderr.txt").read_text(errors="replace")


def describe(mismatch):
    """A short text for Canvas.mismatches results, or None when there are none."""
    count, examples = mismatch
    if count == 0:
        return None
    shown = ", ".join(f"({x},{y}) want {want} got {got}" for x, y, want, got in examples)
    return f"{count} pixels differ, e.g. {shown}"


__all__ = [
    "Canvas", "Config", "Font", "Game", "Image", "IndexedImage", "KEY_BURST", "MISSING", "Palette",
    "SCREEN_H", "SCREEN_W", "Xvfb", "close", "describe", "game_folder", "load_pcx", "parse_ppm",
    "scaled",
]
