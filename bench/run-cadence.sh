#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Cadence of Tintora's ticks as tintora-listen in another namespace sees them: the intervals between
# distinct ticks over SECONDS, first on an idle machine, then with both cores loaded by two busy
# loops of another process.
#   bench/run-cadence.sh [SECONDS]      (default: 60)
# Prints tintora-listen's median and 99th percentile, and next to them the same from the kernel's
# receive times (SO_TIMESTAMPNS, receiver.py) with the shortest and longest interval, in ms.
# Needs root: everything that sends runs in a private pair of network namespaces made here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../tests/support

# shellcheck source=../tests/support/script-lib.sh
. "$support/script-lib.sh"

if [ "${1:-}" != --inside ]; then
    require_build tintora tintora-listen
    run_inside_and_exit --screen 1920x1080 --wm -- "$0" --inside "${1:-60}"
fi
seconds=$2
# shellcheck source=common.sh
. "$here/common.sh"

switch_on_over_screen still

window() { # label: measures SECONDS and prints one table row
    local t0 t1 n median p99 lo hi summary
    t0=$EPOCHREALTIME
    ip netns exec "$NETNS_RX" "$build/bin/tintora-listen" --json --seconds "$seconds" >"$work/listen.json"
    t1=$EPOCHREALTIME
    summary=$(tail -n1 "$work/listen.json")
    read -r n median p99 lo hi <<<"$("$python" "$here/figures.py" cadence "$work/rx.log" "$t0" "$t1")"
    echo "| $1 | $seconds s | $(summary_field "$summary" count) | $(summary_field "$summary" median) ms |" \
        "$(summary_field "$summary" p99) ms | $n | $median ms | $p99 ms | $lo ms | $hi ms |" \
        "$(cut -d' ' -f1 /proc/loadavg) |"
}
summary_field() { # JSON summary line, field of its tick interval
    "$python" -c 'import json,sys; print("%.2f" % json.loads(sys.argv[1])["summary"]["tick_interval_ms"][sys.argv[2]] if sys.argv[2] != "count" else json.loads(sys.argv[1])["summary"]["tick_interval_ms"]["count"])' "$1" "$2" 2>/dev/null || echo "?"
}

echo "Cadence (Tintora on a 1920x1080 Xvfb with openbox)"
echo
echo "| machine | window | intervals (listen) | median (listen) | p99 (listen) | intervals (kernel) | median (kernel) | p99 (kernel) | min (kernel) | max (kernel) | load average (1 min) |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
window idle
# Two busy loops, one a core; they send nothing.
loops=()
for _ in 1 2; do
    sh -c 'while :; do :; done' &
    loops+=($!)
    pids+=($!)
done
sleep 1
window "both cores loaded"
for pid in "${loops[@]}"; do kill "$pid"; done
