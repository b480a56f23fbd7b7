#!/usr/bin/env bash
# Cadence of Tintora's ticks as a receiver in another namespace sees them: the intervals between
# distinct ticks (the first report of each) over SECONDS, first on an idle machine, then with both
# cores loaded by two busy loops of another process.
#   bench/run-cadence.sh [SECONDS]      (default: 60)
# Receive times are the kernel's (SO_TIMESTAMPNS). Prints count, median, 99th percentile, min and
# max of the intervals in milliseconds.
# Needs root: everything that sends runs in a private pair of network namespaces made here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../tests/support

if [ "${1:-}" != --inside ]; then
    seconds=${1:-60}
    [ -x "${TINTORA_BUILD:-$here/../build/default}/bin/tintora" ] || {
        echo "build the default preset first" >&2
        exit 1
    }
    # shellcheck source=../tests/support/netns.sh
    . "$support/netns.sh"
    netns_setup || exit $?
    trap netns_teardown EXIT
    "$support/with-xvfb.sh" --screen 1920x1080 --wm -- "$0" --inside "$seconds"
    exit 0
fi
seconds=$2
# shellcheck source=common.sh
. "$here/common.sh"

"$pattern" still &
pids+=($!)
start_receiver "$work/rx.log"
launch_tintora
wid=$(wait_for_window '^Tintora$')
sleep 0.5
press_start "$wid"
sleep 2

window() { # label: measures SECONDS and prints one table row
    local t0 t1 n median p99 lo hi
    t0=$EPOCHREALTIME
    sleep "$seconds"
    t1=$EPOCHREALTIME
    read -r n median p99 lo hi <<<"$("$python" "$here/figures.py" cadence "$work/rx.log" "$t0" "$t1")"
    echo "| $1 | $seconds s | $n | $median ms | $p99 ms | $lo ms | $hi ms | $(cut -d' ' -f1 /proc/loadavg) |"
}

echo "Cadence (Tintora on a 1920x1080 Xvfb with openbox)"
echo
echo "| machine | window | intervals | median | p99 | min | max | load average (1 min) |"
echo "|---|---|---|---|---|---|---|---|"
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
