#!/usr/bin/env python3
"""How much of a core the running game takes, with and without --fps-limit.

Runs tavo in its own Xvfb (through the end-to-end harness) on a map, presses the
start key, lets it settle, then reads the process's CPU time (user + system,
all threads, from /proc/PID/stat) over a measured stretch of wall time and
prints the share of one core. Each setting runs in turn, ROUNDS times.

    scripts/cpu_usage.py MAP.tmx [--seconds 8] [--rounds 3] [--limits 0 60]
"""

import argparse
import os
import statistics
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))

from harness import Config, Game, Xvfb  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")
SETTLE_SECONDS = 2


def cpu_seconds(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def measure(config, map_path, limit, seconds):
    # Always given: a map without --fps-limit is held to 60 frames a second.
    args = ["--map", str(map_path), "--fps-limit", str(limit)]
    with Xvfb() as display, Game(config, display, args=args) as game:
        game.start()
        time.sleep(1)
        game.keys("space")
        time.sleep(SETTLE_SECONDS)
        start_cpu, start_wall = cpu_seconds(game.proc.pid), time.monotonic()
        time.sleep(seconds)
        used = cpu_seconds(game.proc.pid) - start_cpu
        share = used / (time.monotonic() - start_wall)
        game.keys("Escape")
        game.wait_exit(10)
        return share


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("map", type=Path)
    parser.add_argument("--seconds", type=float, default=8)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--limits", type=int, nargs="+", default=[0, 60])
    options = parser.parse_args()
    config = Config().check()
    results = {limit: [] for limit in options.limits}
    for _ in range(options.rounds):
        for limit in options.limits:
            results[limit].append(measure(config, options.map.resolve(), limit, options.seconds))
    for limit, shares in results.items():
        name = f"--fps-limit {limit}" if limit else "no limit"
        rounds = " ".join(f"{s * 100:.1f}%" for s in shares)
        print(f"{name:>16}: median {statistics.median(shares) * 100:5.1f}% of a core  ({rounds})")


if __name__ == "__main__":
    main()
