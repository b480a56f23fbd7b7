#!/usr/bin/python3
"""Turns the raw lines of the process benchmarks into figures.

    figures.py ticks RXLOG T0 T1      ticks received between T0 and T1 (wall-clock seconds)
    figures.py cadence RXLOG T0 T1    intervals between ticks: count, median, p99, min, max (ms)
    figures.py steady RAWFILE         the steady-state table (Markdown), medians over rounds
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
    # Lines: size screen round who seconds proc_cpu xvfb_cpu proc_sched xvfb_sched hwm_kb ticks
    runs = defaultdict(list)
    order = []
    with open(path) as f:
        for line in f:
            p = line.split()
            if len(p) != 11 or p[10] == "0":
                continue
            key = (p[0], p[1], p[3])
            if (p[0], p[1]) not in order:
                order.append((p[0], p[1]))
            secs, ticks = float(p[4]), int(p[10])
            runs[key].append({
                "proc": float(p[5]) / ticks * 1e6,
                "xvfb": float(p[6]) / ticks * 1e6,
                "proc_sched": float(p[7]) / ticks * 1e6,
                "xvfb_sched": float(p[8]) / ticks * 1e6,
                "core": (float(p[5]) + float(p[6])) / secs * 100,
                "hwm": int(p[9]) / 1024,
                "ticks": ticks,
                "rate": ticks / secs,
            })
    med = lambda rs, k: statistics.median(r[k] for r in rs)
    print("| screen | program | runs | samples/s | process µs/sample | X server µs/sample | total µs/sample "
          "| % of one core (total) | peak RSS | peer/Tintora (total) |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for size, screen in order:
        t = runs.get((size, screen, "tintora"), [])
        pe = runs.get((size, screen, "peer"), [])
        total = lambda rs: statistics.median(r["proc"] + r["xvfb"] for r in rs)
        for who, rs in (("Tintora", t), ("Python peer", pe)):
            if not rs:
                continue
            ratio = ""
            if who == "Python peer" and t and total(t) > 0:
                ratio = f"{total(pe) / total(t):.0f}x"
            print(f"| {size} {screen} | {who} | {len(rs)} | {med(rs, 'rate'):.2f} | {med(rs, 'proc'):.0f} "
                  f"({med(rs, 'proc_sched'):.0f}) | {med(rs, 'xvfb'):.0f} ({med(rs, 'xvfb_sched'):.0f}) | "
                  f"{total(rs):.0f} | {med(rs, 'core'):.2f} % | {med(rs, 'hwm'):.1f} MB | {ratio} |")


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
