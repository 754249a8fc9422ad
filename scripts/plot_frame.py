#!/usr/bin/env python3
"""Draws docs/performance-frame.png from the summary scripts/bench.sh can write
(bench_table.py --summary): the cost of each part of a frame, ours beside the
library's floor and memcpy, and the render passes as occupants are added.

    plot_frame.py SUMMARY_JSON FONT_GLYPHS_TOOL OUT_PNG

Python's standard library only: the picture is drawn into an RGB array and
written as PNG with zlib; the text uses the library's own 8x8 font (printed by
bench/font_glyphs), so the plot needs no plotting package.
"""

import json
import struct
import subprocess
import sys
import zlib

W, H = 900, 580
WHITE, BLACK, GREY, LIGHT = (255, 255, 255), (0, 0, 0), (120, 120, 120), (225, 225, 225)
PART_COLOURS = {"tiles and occupants": (70, 130, 180), "show (stretch 2x)": (240, 150, 60),
                "keys, dispatch, fps text": (120, 180, 90), "copy": (170, 170, 170)}


class Canvas:
    def __init__(self, glyphs):
        self.px = bytearray(WHITE * (W * H))
        self.glyphs = glyphs

    def rect(self, x, y, w, h, colour):
        for yy in range(max(0, y), min(H, y + h)):
            start = (yy * W + max(0, x)) * 3
            end = (yy * W + min(W, x + w)) * 3
            self.px[start:end] = bytes(colour) * ((end - start) // 3)

    def text(self, x, y, s, colour=BLACK, scale=1):
        for i, ch in enumerate(s):
            bits = self.glyphs.get(ch)
            if not bits:
                continue
            for r in range(8):
                for c in range(8):
                    if bits[r * 8 + c] == "#":
                        self.rect(x + (i * 8 + c) * scale, y + r * scale, scale, scale, colour)

    def png(self):
        raw = b"".join(b"\0" + bytes(self.px[y * W * 3:(y + 1) * W * 3]) for y in range(H))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def load_glyphs(tool):
    lines = subprocess.run([tool], check=True, capture_output=True, text=True).stdout.split()
    return {chr(int(lines[i])): "".join(lines[i + 1:i + 9]) for i in range(0, len(lines), 9)}


# Absolute times are the fastest call of each side: on a shared machine the
# medians of different benchmarks were taken while the machine ran at different
# speeds, the fastest calls were not. The ratios printed are the medians.
A, B = "a_fastest_us", "b_fastest_us"


def frame_parts(s):
    """(label, [(part, microseconds)]) for the stacked bars."""
    frame_ours, frame_floor = s["vs_library/frame"][A], s["vs_library/frame"][B]
    render_ours, render_floor = (s["vs_library/render_standing"][A],
                                 s["vs_library/render_standing"][B])
    show_ours, show_floor = s["vs_library/show"][A], s["vs_library/show"][B]
    return [
        ("ours", [("tiles and occupants", render_ours), ("show (stretch 2x)", show_ours),
                  ("keys, dispatch, fps text", max(0.0, frame_ours - render_ours - show_ours))]),
        ("library", [("tiles and occupants", render_floor), ("show (stretch 2x)", show_floor),
                     ("keys, dispatch, fps text", max(0.0, frame_floor - render_floor - show_floor))]),
        ("memcpy", [("copy", s["vs_memcpy/render"][B] + s["vs_memcpy/show"][B])]),
    ]


def draw_frame_bars(cv, s):
    cv.text(20, 14, "One frame, part by part (microseconds)", scale=2)
    cv.text(20, 34, "headless, 640x480 memory screen; fastest call of each part", GREY)
    bars = frame_parts(s)
    longest = max(sum(us for _, us in parts) for _, parts in bars)
    left, top, width, height, gap = 110, 56, 620, 34, 16
    scale = width / longest
    for i, (label, parts) in enumerate(bars):
        y = top + i * (height + gap)
        cv.text(20, y + 13, label)
        x = left
        for part, us in parts:
            w = max(1, round(us * scale))
            cv.rect(x, y, w, height, PART_COLOURS[part])
            x += w
        cv.text(x + 8, y + 13, f"{sum(us for _, us in parts):.0f} us")
    legend_y = top + 3 * (height + gap) + 4
    x = left
    for part, colour in PART_COLOURS.items():
        cv.rect(x, legend_y, 12, 12, colour)
        cv.text(x + 18, legend_y + 2, part)
        x += 30 + 8 * len(part)


def draw_scaling(cv, s):
    top, left, chart_h = 270, 110, 220
    cv.text(20, top - 28, "Render passes by occupants, fastest call in microseconds: "
            "ours (dark), the library's floor (light)")
    rows = sorted((k for k in s if k.startswith("scaling/")),
                  key=lambda k: ({"things": 0, "beings": 1, "tall_beings": 2}[k.split("/")[1]],
                                 int(k.split("/")[2])))
    if not rows:
        return
    top_us = max(max(s[k][A], s[k][B]) for k in rows)
    scale = (chart_h - 20) / top_us
    base = top + chart_h
    cv.rect(left - 2, top, 1, chart_h, GREY)
    cv.rect(left - 2, base, 760, 1, GREY)
    for tick in range(0, int(top_us) + 1, 50 if top_us > 150 else 20):
        y = base - round(tick * scale)
        cv.rect(left - 6, y, 4, 1, GREY)
        cv.text(left - 14 - 8 * len(str(tick)), y - 4, str(tick), GREY)
    slot = 760 // len(rows)
    colours = {"things": ((40, 140, 60), (150, 210, 160)), "beings": ((70, 110, 180), (160, 190, 230)),
               "tall_beings": ((150, 80, 160), (210, 170, 220))}
    for i, k in enumerate(rows):
        _, kind, count = k.split("/")
        dark, light = colours[kind]
        x = left + i * slot + 6
        bar = (slot - 16) // 2
        for j, (us, colour) in enumerate(((s[k][A], dark), (s[k][B], light))):
            h = round(us * scale)
            cv.rect(x + j * bar, base - h, bar - 1, h, colour)
        cv.text(x, base + 6, count)
        cv.text(x, base + 18, {"things": "thg", "beings": "bei", "tall_beings": "tal"}[kind])
        cv.text(x, base - round(max(s[k][A], s[k][B]) * scale) - 20, f"{s[k]['ratio']:.2f}",
                GREY)
    cv.text(20, base + 34, "thg: plain things (discs)  bei: beings, 16x16 frames  "
            "tal: beings, 16x32 frames", GREY)
    cv.text(20, base + 46, "above the bars: ours/library, median of the per-turn ratios", GREY)
    cv.text(20, base + 10, "us", GREY)


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1]) as f:
        summary = json.load(f)
    cv = Canvas(load_glyphs(argv[2]))
    draw_frame_bars(cv, summary)
    draw_scaling(cv, summary)
    with open(argv[3], "wb") as f:
        f.write(cv.png())
    print(f"plot written to {argv[3]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
