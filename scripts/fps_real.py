#!/usr/bin/env python3
"""Reads the frame rate of the game and of the minimal library loop off a real
(virtual) display; scripts/fps-real.sh is the way to run it.

Both programs print "fps:NNN II sec:SSS" at (480, 0) of their 640x480 window in
the library's 8x8 font, refreshed once a second with the frames of the second
before. Each program runs alone in the display (the machine has two cores),
its window is found with xwininfo, and once a second the 160x8 pixels of the
text are cut out of a screenshot (`import -window root`) and matched cell by
cell against the font's glyphs (printed by bench/font_glyphs). The rate of a
program in a round is the median of its readings after the first two seconds.
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TEXT_X, TEXT_Y, TEXT_W, TEXT_H = 480, 0, 160, 8
WINDOW_W, WINDOW_H = 640, 480
FPS_RE = re.compile(r"fps:\s*(\d+) II sec:\s*(\d+)")
SETTLE_SECONDS = 2  # readings of the first seconds include start-up


def load_glyphs(tool):
    """{bits: character} from font_glyphs' output (a code, then 8 rows of #/.)."""
    lines = subprocess.run([tool], check=True, capture_output=True, text=True).stdout.split()
    glyphs = {}
    for i in range(0, len(lines), 9):
        code = int(lines[i])
        bits = "".join(lines[i + 1:i + 9])
        glyphs.setdefault(bits, chr(code))
    return glyphs


class Display:
    def __init__(self):
        self.proc = None
        self.env = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number.decode())
        self.env.pop("XAUTHORITY", None)
        return self

    def __exit__(self, *exc):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)
        return False

    def run(self, *command, **kw):
        return subprocess.run(list(command), env=self.env, capture_output=True, **kw)

    def window_origin(self):
        """Top-left corner of the first 640x480 child of the root window, or None."""
        out = self.run("xwininfo", "-root", "-children", text=True).stdout
        for line in out.splitlines():
            m = re.search(r"(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)\s*$", line)
            if m and (int(m.group(1)), int(m.group(2))) == (WINDOW_W, WINDOW_H):
                return int(m.group(5)), int(m.group(6))
        return None

    def key(self, name):
        self.run("xdotool", "key", name)

    def read_text(self, origin, glyphs):
        x, y = origin[0] + TEXT_X, origin[1] + TEXT_Y
        ppm = self.run("import", "-window", "root", "-crop", f"{TEXT_W}x{TEXT_H}+{x}+{y}",
                       "+repage", "-depth", "8", "ppm:-").stdout
        return decode_text(ppm, glyphs)


def parse_ppm(data):
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def decode_text(ppm, glyphs):
    """The characters in the strip: a pixel is ink when it differs from the
    strip's most common colour (the text's background)."""
    if not ppm:
        return ""
    width, height, pixels = parse_ppm(ppm)
    colours = [pixels[i:i + 3] for i in range(0, len(pixels), 3)]
    background = max(set(colours), key=colours.count)
    text = []
    for cell in range(width // 8):
        bits = "".join("#" if colours[row * width + cell * 8 + col] != background else "."
                       for row in range(min(height, 8)) for col in range(8))
        text.append(glyphs.get(bits, "?"))
    return "".join(text).rstrip()


def measure(display, name, command, run_dir, seconds, glyphs, needs_key):
    """Runs one program for `seconds` after its text first shows; its readings."""
    with tempfile.TemporaryDirectory(prefix="tavo-fps-") as work:
        for entry in os.listdir(run_dir):
            shutil.copy(os.path.join(run_dir, entry), work)
        proc = subprocess.Popen([command], cwd=work, env=display.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            return read_rates(display, name, proc, seconds, glyphs, needs_key)
        finally:
            stop(display, proc)


def read_rates(display, name, proc, seconds, glyphs, needs_key):
    deadline = time.monotonic() + 30
    origin = None
    while origin is None:
        if proc.poll() is not None or time.monotonic() > deadline:
            raise RuntimeError(f"{name}: no window appeared")
        time.sleep(0.2)
        origin = display.window_origin()
    # The game waits for one key after start-up; press until its text shows.
    readings, last_key = {}, 0.0
    end = None
    while end is None or time.monotonic() < end:
        if proc.poll() is not None:
            raise RuntimeError(f"{name} ended early")
        if time.monotonic() > deadline:
            raise RuntimeError(f"{name}: no fps text appeared")
        text = display.read_text(origin, glyphs)
        m = FPS_RE.search(text)
        if not m:
            if needs_key and time.monotonic() - last_key > 2:
                display.key("space")
                last_key = time.monotonic()
            time.sleep(0.2)
            continue
        if end is None:
            end = time.monotonic() + seconds + SETTLE_SECONDS
            deadline = end + 30
        rate, second = int(m.group(1)), int(m.group(2))
        if second > SETTLE_SECONDS:
            readings[second] = rate
        time.sleep(0.5)
    return list(readings.values())


def stop(display, proc):
    if proc.poll() is None:
        display.key("Escape")
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tavo", required=True)
    parser.add_argument("--minimal", required=True)
    parser.add_argument("--glyphs", required=True)
    parser.add_argument("--run-dir", required=True)
    parser.add_argument("--rounds", type=int, default=4)
    parser.add_argument("--seconds", type=int, default=10)
    args = parser.parse_args()

    glyphs = load_glyphs(args.glyphs)
    programs = [("game", args.tavo, True), ("minimal", args.minimal, False)]
    results = []
    with Display() as display:
        for round_number in range(1, args.rounds + 1):
            order = programs if round_number % 2 else programs[::-1]
            rates, bests = {}, {}
            for name, command, needs_key in order:
                readings = measure(display, name, command, args.run_dir, args.seconds, glyphs,
                                   needs_key)
                if not readings:
                    raise RuntimeError(f"{name}: no reading in round {round_number}")
                rates[name] = statistics.median(readings)
                bests[name] = max(readings)
                print(f"round {round_number} {name:8} {rates[name]:7.1f} fps  "
                      f"(readings {min(readings)}..{max(readings)}, n={len(readings)})",
                      flush=True)
            ratio = rates["game"] / rates["minimal"]
            best_ratio = bests["game"] / bests["minimal"]
            results.append((rates["game"], rates["minimal"], ratio, best_ratio))
            print(f"round {round_number} ratio game/minimal {ratio:.3f} "
                  f"(best seconds {best_ratio:.3f})", flush=True)

    ratios = [r[2] for r in results]
    best_ratios = [r[3] for r in results]
    game = statistics.median(r[0] for r in results)
    minimal = statistics.median(r[1] for r in results)
    print()
    print(f"game (tavo)      {game:8.1f} fps  (median of {len(results)} rounds)")
    print(f"minimal loop     {minimal:8.1f} fps")
    print(f"ratio game/minimal {statistics.median(ratios):.3f}  "
          f"(rounds {min(ratios):.3f}..{max(ratios):.3f}, moves by {max(ratios) - min(ratios):.3f})")
    # The best second of each program is the one least slowed by whatever else ran.
    print(f"ratio of the best seconds {statistics.median(best_ratios):.3f}  "
          f"(rounds {min(best_ratios):.3f}..{max(best_ratios):.3f})")
    print("goal >= 0.95: " + ("met" if statistics.median(ratios) >= 0.95 else "missed"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
