#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""CPU time of whole processes over a window of time, from /proc.

    cpuwindow.py SECONDS PID [PID...]

Prints one line per process: pid, utime+stime delta in seconds (from /proc/PID/stat, clock
ticks, all threads including ended ones), the on-CPU time of its live threads in seconds (from
/proc/PID/task/*/schedstat, nanoseconds, a finer cross-check), its peak RSS in kB (VmHWM)
at the end, and its wake-ups over the window: the voluntary and involuntary context switches of
its live threads (/proc/PID/task/*/status). The first line holds the wall-clock start and end of
the window.

    cpuwindow.py --threads SECONDS PID

prints the wake-ups of each live thread of one process over the window instead, with its name,
the busiest first: which thread wakes, and how often.
"""
import glob
import os
import sys
import time

TICK = os.sysconf("SC_CLK_TCK")


def stat_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15; fields[0] here is field 3.
    return (int(fields[11]) + int(fields[12])) / TICK


def schedstat_seconds(pid):
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total / 1e9


def thread_switches(pid):
    """Context switches (voluntary + involuntary) of each live thread: {tid: (name, count)}."""
    counts = {}
    for path in glob.glob(f"/proc/{pid}/task/*/status"):
        name, count = "?", 0
        try:
            with open(path) as f:
                for line in f:
                    if line.startswith("Name:"):
                        name = line.split(None, 1)[1].strip()
                    elif line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        count += int(line.split()[1])
        except OSError:
            continue
        counts[path.split("/")[4]] = (name, count)
    return counts


def switches(pid):
    return sum(count for _, count in thread_switches(pid).values())


def vmhwm_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


if sys.argv[1] == "--threads":
    seconds, pid = float(sys.argv[2]), sys.argv[3]
    before = thread_switches(pid)
    time.sleep(seconds)
    after = thread_switches(pid)
    rows = [(name, (count - before[tid][1]) / seconds, tid) for tid, (name, count) in after.items()
            if tid in before]
    for name, rate, tid in sorted(rows, key=lambda row: -row[1]):
        print(f"{tid} {name!r} {rate:.2f}/s")
    sys.exit(0)

seconds = float(sys.argv[1])
pids = sys.argv[2:]
start = {pid: (stat_seconds(pid), schedstat_seconds(pid), switches(pid)) for pid in pids}
t0 = time.time()
time.sleep(seconds)
t1 = time.time()
end = {pid: (stat_seconds(pid), schedstat_seconds(pid), switches(pid)) for pid in pids}
print(f"window {t0:.6f} {t1:.6f}")
for pid in pids:
    print(f"{pid} {end[pid][0] - start[pid][0]:.3f} {end[pid][1] - start[pid][1]:.6f} {vmhwm_kb(pid)} "
          f"{end[pid][2] - start[pid][2]}")
