#!/usr/bin/env python3
"""Prints the table of scripts/bench.sh from Google Benchmark's JSON output.

Every benchmark of bench_frame times two sides, a and b, in alternation and
reports the median time of each side (a_us, b_us) and the median of the
per-turn ratios a/b (ratio) with its quartiles. With several repetitions
(rounds) this prints, per benchmark, the median over the rounds and the lowest
and highest round, which is how much the ratio moves between runs.

    bench_table.py BENCH_JSON [--summary OUT_JSON]

--summary writes the medians as JSON for the plot of docs/PERFORMANCE.md.
"""

import json
import statistics
import sys

GOAL = 1.05  # ours within 5% of the library's floor

# name in bench_frame -> (row label, side a, side b, checked against the goal)
ROWS = [
    ("vs_library/render_standing", "render passes, hero standing", "ours", "library", True),
    ("vs_library/render_walking", "render passes, hero walking", "ours", "library", True),
    ("vs_library/tiles_pass", "  of which the tile pass", "ours", "library", False),
    ("vs_library/occupants_pass", "  of which the occupant pass", "ours", "library", False),
    ("vs_library/show", "showOnScreen (640x480 memory screen)", "ours", "library", True),
    ("vs_library/frame", "whole frame body (no key)", "ours", "library", False),
    ("vs_memcpy/render", "library render vs memcpy 320*224", "library", "memcpy", False),
    ("vs_memcpy/show", "library stretch vs memcpy 640*448", "library", "memcpy", False),
]


def load(path):
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" or "ratio" not in b:
            continue
        name = b.get("run_name", b["name"]).removesuffix("/manual_time")
        runs.setdefault(name, []).append(b)
    return runs


def summarize(samples):
    ratios = [s["ratio"] for s in samples]
    return {
        "a_us": statistics.median(s["a_us"] for s in samples),
        "b_us": statistics.median(s["b_us"] for s in samples),
        "a_fastest_us": min(s.get("a_fastest_us", s["a_us"]) for s in samples),
        "b_fastest_us": min(s.get("b_fastest_us", s["b_us"]) for s in samples),
        "ratio": statistics.median(ratios),
        "ratio_min": min(ratios),
        "ratio_max": max(ratios),
        "iqr": statistics.median(s["ratio_p75"] - s["ratio_p25"] for s in samples),
        "rounds": len(samples),
    }


def scaling_rows(runs):
    rows = []
    for name in runs:
        if name.startswith("scaling/"):
            _, kind, count = name.split("/")
            rows.append((name, f"render, {count} {kind.replace('_', ' ')}", "ours", "library",
                         False))
    order = {"things": 0, "beings": 1, "tall_beings": 2}
    rows.sort(key=lambda r: (order.get(r[0].split("/")[1], 9), int(r[0].split("/")[2])))
    return rows


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    runs = load(argv[1])
    summary = {}
    header = (f"{'part':46} {'a us':>8} {'b us':>8} {'a fast':>7} {'b fast':>7} {'a/b':>7} "
              f"{'rounds min..max':>17} {'IQR':>6}")
    missed = []

    def table(title, rows):
        print(f"\n{title}")
        print(header)
        print("-" * len(header))
        for name, label, a, b, checked in rows:
            if name not in runs:
                continue
            s = summarize(runs[name])
            summary[name] = s
            mark = ""
            if checked:
                mark = "  ok" if s["ratio"] <= GOAL else "  OVER 5%"
                if s["ratio"] > GOAL:
                    missed.append(label)
            print(f"{label + f' ({a}/{b})':46.46} {s['a_us']:8.1f} {s['b_us']:8.1f} "
                  f"{s['a_fastest_us']:7.1f} {s['b_fastest_us']:7.1f} "
                  f"{s['ratio']:7.3f} {s['ratio_min']:8.3f}..{s['ratio_max']:<6.3f}  "
                  f"{s['iqr']:6.3f}{mark}")

    table("Time per frame (median, microseconds) and ratios", ROWS)
    table("Scaling: render passes by occupants (ours/library)", scaling_rows(runs))
    rounds = max((len(v) for v in runs.values()), default=0)
    print(f"\na us, b us: median time of one call; fast: the fastest call. a/b: median over "
          f"{rounds} rounds of each round's median per-turn ratio; IQR: spread of the per-turn "
          "ratios inside a round.")
    print(f"Goal ours/library <= {GOAL:.2f} for the render passes and the show: "
          + ("met." if not missed else "missed for " + ", ".join(missed) + "."))

    if "--summary" in argv:
        with open(argv[argv.index("--summary") + 1], "w") as f:
            json.dump(summary, f, indent=1, sort_keys=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
