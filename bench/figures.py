#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Turns the raw lines of the process benchmarks into figures.

    figures.py ticks RXLOG T0 T1      ticks received between T0 and T1 (wall-clock seconds)
    figures.py cadence RXLOG T0 T1    intervals between ticks: count, median, p99, min, max (ms)
    figures.py steady RAWFILE         the steady-state tables (Markdown), medians over rounds
    figures.py startup RAWFILE        the start-up table (Markdown), medians over runs

RXLOG holds receiver.py's lines, "TIME PAYLOAD". The two reports of one tick arrive close
together; a report opens a new tick when it comes more than half a period after the one before.
"""
import statistics
import sys
from collections import defaultdict

PERIOD = 0.125
SAMPLES_PER_SECOND = 8


def tick_times(path, t0, t1):
    times = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) < 2 or parts[0] == "listening":
                continue
            t = float(parts[0])
            if t0 <= t <= t1:
                times.append(t)
    ticks = []
    last = None
    for t in times:
        if not ticks or t - last > PERIOD / 2:
            ticks.append(t)
        last = t
    return ticks


def percentile(values, p):
    ordered = sorted(values)
    # Nearest rank.
    rank = max(1, -(-len(ordered) * p // 100))
    return ordered[int(rank) - 1]


def cadence(path, t0, t1):
    ticks = tick_times(path, t0, t1)
    intervals = [(b - a) * 1000 for a, b in zip(ticks, ticks[1:])]
    if not intervals:
        return None
    return (len(intervals), statistics.median(intervals), percentile(intervals, 99), min(intervals),
            max(intervals))


def steady(path):
    # Lines: size screen round who state seconds proc_cpu xvfb_cpu proc_sched xvfb_sched hwm_kb ticks
    # wakeups; who is tintora, tintora-before (a second build side by side) or peer; state is
    # sampling or stopped.
    runs = defaultdict(list)
    order = []
    with open(path) as f:
        for line in f:
            p = line.split()
            if len(p) != 13:
                continue
            size, screen, who, state = p[0], p[1], p[3], p[4]
            secs, ticks = float(p[5]), int(p[11])
            if state == "sampling" and ticks == 0:
                continue
            if (size, screen) not in order:
                order.append((size, screen))
            per = ticks if state == "sampling" else secs
            runs[(size, screen, who, state)].append({
                "proc": float(p[6]) / per * 1e6,
                "xvfb": float(p[7]) / per * 1e6,
                "proc_sched": float(p[8]) / per * 1e6,
                "xvfb_sched": float(p[9]) / per * 1e6,
                "core": (float(p[6]) + float(p[7])) / secs * 100,
                "sched_core": (float(p[8]) + float(p[9])) / secs * 100,
                "hwm": int(p[10]) / 1024,
                "rate": ticks / secs,
                "wakeups": int(p[12]) / secs,
            })
    med = lambda rs, k: statistics.median(r[k] for r in rs)
    total = lambda rs: statistics.median(r["proc"] + r["xvfb"] for r in rs)
    programs = (("tintora-before", "Tintora before"), ("tintora", "Tintora"), ("peer", "Python peer"))

    print("While sampling (per sample):")
    print()
    print("| screen | program | runs | samples/s | process µs/sample | X server µs/sample | total µs/sample "
          "| % of one core (total) | peak RSS | wake-ups/s (process) | peer/Tintora (total) |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for size, screen in order:
        t = runs.get((size, screen, "tintora", "sampling"), [])
        for who, name in programs:
            rs = runs.get((size, screen, who, "sampling"), [])
            if not rs:
                continue
            ratio = ""
            if who == "peer" and t and total(t) > 0:
                ratio = f"{total(rs) / total(t):.0f}x"
            print(f"| {size} {screen} | {name} | {len(rs)} | {med(rs, 'rate'):.2f} | {med(rs, 'proc'):.0f} "
                  f"({med(rs, 'proc_sched'):.0f}) | {med(rs, 'xvfb'):.0f} ({med(rs, 'xvfb_sched'):.0f}) | "
                  f"{total(rs):.0f} | {med(rs, 'core'):.2f} % ({med(rs, 'sched_core'):.2f} %) | "
                  f"{med(rs, 'hwm'):.1f} MB | {med(rs, 'wakeups'):.1f} | {ratio} |")

    stopped = [(size, screen) for size, screen in order
               if any(runs.get((size, screen, who, "stopped")) for who, _ in programs)]
    if not stopped:
        return
    print()
    print("Stopped (window open, Start not pressed; per second):")
    print()
    print("| screen | program | runs | process µs/s | X server µs/s | % of one core (total) | peak RSS "
          "| wake-ups/s (process) |")
    print("|---|---|---|---|---|---|---|---|")
    for size, screen in stopped:
        for who, name in programs:
            rs = runs.get((size, screen, who, "stopped"), [])
            if not rs:
                continue
            print(f"| {size} {screen} | {name} | {len(rs)} | {med(rs, 'proc'):.0f} ({med(rs, 'proc_sched'):.0f}) "
                  f"| {med(rs, 'xvfb'):.0f} ({med(rs, 'xvfb_sched'):.0f}) | {med(rs, 'core'):.2f} % "
                  f"({med(rs, 'sched_core'):.2f} %) | {med(rs, 'hwm'):.1f} MB | {med(rs, 'wakeups'):.1f} |")


def startup(path):
    # Lines: run launch shown press first_report
    shown, first = [], []
    with open(path) as f:
        for line in f:
            p = line.split()
            if len(p) != 5 or p[0] == "run":
                continue
            if p[2] != "-":
                shown.append((float(p[2]) - float(p[1])) * 1000)
            if p[4] != "-":
                first.append((float(p[4]) - float(p[3])) * 1000)
    print("| interval | runs | median | min | max |")
    print("|---|---|---|---|---|")
    for name, values in (("launch to window shown", shown), ("Start press to first report", first)):
        if values:
            print(f"| {name} | {len(values)} | {statistics.median(values):.0f} ms | {min(values):.0f} ms | "
                  f"{max(values):.0f} ms |")


command = sys.argv[1]
if command == "ticks":
    print(len(tick_times(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]))))
elif command == "cadence":
    result = cadence(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]))
    print("0 - - - -" if result is None else "%d %.3f %.3f %.3f %.3f" % result)
elif command == "steady":
    steady(sys.argv[2])
elif command == "startup":
    startup(sys.argv[2])
