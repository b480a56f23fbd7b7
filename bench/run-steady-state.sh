#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Steady-state cost of Tintora switched on, side by side with a Python peer doing the same job
# (peer.py), on a still and on a changing screen, at 1920x1080 and 3840x2160.
#   bench/run-steady-state.sh [SECONDS] [ROUNDS]      (defaults: 30 s, 2 rounds)
#   TINTORA_BEFORE=DIR bench/run-steady-state.sh ...  (also a second build, DIR/bin/tintora, side by side)
#   TINTORA_BENCH_SIZES=1920x1080 bench/run-steady-state.sh ...  (only those screen sizes)
#   TINTORA_BENCH_SCREENS=still bench/run-steady-state.sh ...     (only those screens: still, changing)
# Each round measures Tintora, then the peer, on the same X server; the rounds interleave them. With
# TINTORA_BEFORE, each round measures both builds of Tintora too, in turns (before first in odd rounds).
# Prints Markdown tables: while sampling, CPU per sample of the process and of the X server
# (utime+stime from /proc/PID/stat; in brackets the finer on-CPU time of the live threads from
# schedstat), its share of one core, peak RSS (VmHWM) and the process's wake-ups a second (voluntary
# and involuntary context switches of all its threads, /proc/PID/task/*/status); and, on the still
# screens, the same per second for Tintora while Stopped (window open, Start not pressed).
# Start-up is not counted: a window opens 2 s after the first report (Stopped: 2 s after the window shows).
# On a changing screen it opens 32 s later still, once the pattern's colours have gone round once: the
# first time a value is shown, Tintora draws its text and hands it to the X server, which keeps it.
# Needs root: everything that sends runs in a private pair of network namespaces made here.
# Build first: cmake --preset default && cmake --build --preset default
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../tests/support

# shellcheck source=../tests/support/script-lib.sh
. "$support/script-lib.sh"

if [ "${1:-}" != --inside ]; then
    seconds=${1:-30}
    rounds=${2:-2}
    require_build tintora
    if [ -n "${TINTORA_BEFORE:-}" ]; then
        TINTORA_BEFORE=$(cd "$TINTORA_BEFORE" && pwd)
        export TINTORA_BEFORE
        [ -x "$TINTORA_BEFORE/bin/tintora" ] || { echo "no $TINTORA_BEFORE/bin/tintora" >&2; exit 1; }
    fi
    enter_namespaces || exit $?
    raw=$(mktemp)
    read -r -a sizes <<<"${TINTORA_BENCH_SIZES:-1920x1080 3840x2160}"
    for size in "${sizes[@]}"; do
        read -r -a screens <<<"${TINTORA_BENCH_SCREENS:-still changing}"
        for screen in "${screens[@]}"; do
            "$common_lib_dir/with-xvfb.sh" --screen "$size" --wm -- "$0" --inside "$size" "$screen" "$seconds" \
                "$rounds" | tee -a "$raw"
        done
    done
    echo
    echo "Steady state, $seconds s a run, median of $rounds runs each (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
    echo
    /usr/bin/python3 "$here/figures.py" steady "$raw"
    rm -f "$raw"
    exit 0
fi
shift
size=$1 screen=$2 seconds=$3 rounds=$4
# shellcheck source=common.sh
. "$here/common.sh"
[ -n "$xvfb_pid" ] || { echo "cannot find the X server's process" >&2; exit 1; }
settle=2
# The changing pattern steps every channel once per 125 ms tick and so shows every value of each within
# 256 ticks.
warm_up=0
[ "$screen" = changing ] && warm_up=32

"$pattern" "$screen" &
pids+=($!)
start_receiver "$work/rx.log"

measure() { # who state pid round -> one raw line
    local who=$1 state=$2 pid=$3 round=$4 out t0 t1 proc xvfb ticks wakeups
    out=$("$python" "$here/cpuwindow.py" "$seconds" "$pid" "$xvfb_pid") || {
        echo "# $who did not run in round $round" >&2
        return 0
    }
    read -r _ t0 t1 <<<"$(sed -n 1p <<<"$out")"
    read -r _ proc proc_sched hwm wakeups <<<"$(sed -n 2p <<<"$out")"
    read -r _ xvfb xvfb_sched _ <<<"$(sed -n 3p <<<"$out")"
    ticks=$("$python" "$here/figures.py" ticks "$work/rx.log" "$t0" "$t1")
    echo "$size $screen $round $who $state $seconds $proc $xvfb $proc_sched $xvfb_sched $hwm $ticks $wakeups"
}

wait_for_reports() { # the receiver's line count before the launch; then the settling time
    for _ in $(seq 400); do
        [ "$(wc -l <"$work/rx.log")" -gt "$1" ] && break
        sleep 0.05
    done
    sleep $((settle + warm_up))
}

measure_tintora() { # who binary round: Stopped (still screens only), then switched on
    local who=$1 binary=$2 round=$3 before
    before=$(wc -l <"$work/rx.log")
    launch_tintora "$binary"
    wid=$(wait_for_tintora_window "$tintora_pid")
    if [ "$screen" = still ]; then
        sleep "$settle"
        measure "$who" stopped "$tintora_pid" "$round"
    fi
    sleep 0.5
    press_start "$wid"
    wait_for_reports "$before"
    measure "$who" sampling "$tintora_pid" "$round"
    stop_pid "$tintora_pid"
}

for round in $(seq "$rounds"); do
    if [ -z "${TINTORA_BEFORE:-}" ]; then
        measure_tintora tintora "$tintora" "$round"
    elif [ $((round % 2)) = 1 ]; then
        measure_tintora tintora-before "$TINTORA_BEFORE/bin/tintora" "$round"
        measure_tintora tintora "$tintora" "$round"
    else
        measure_tintora tintora "$tintora" "$round"
        measure_tintora tintora-before "$TINTORA_BEFORE/bin/tintora" "$round"
    fi

    # Now and then the peer's first connection to the X server fails; it gets a second chance.
    for _ in 1 2; do
        before=$(wc -l <"$work/rx.log")
        ip netns exec "$NETNS_TX" "$python" "$here/peer.py" "$NETNS_BROADCAST" &
        peer_pid=$!
        pids+=("$peer_pid")
        wait_for_reports "$before"
        kill -0 "$peer_pid" 2>/dev/null && break
    done
    measure peer sampling "$peer_pid" "$round"
    stop_pid "$peer_pid"
done
