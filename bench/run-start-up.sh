#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Start-up of Tintora: from launch to its window shown (viewable, as the X server reports the map
# to a watching client), and from the Start press to the first report at a receiver in another
# namespace (its kernel receive time). Median of RUNS runs, each a fresh Tintora on one private
# Xvfb (1920x1080) with openbox.
#   bench/run-start-up.sh [RUNS]      (default: 10)
# The press is timed from just before xdotool starts, so it holds xdotool's own start-up too.
# Needs root: everything that sends runs in a private pair of network namespaces made here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../tests/support

# shellcheck source=../tests/support/script-lib.sh
. "$support/script-lib.sh"

if [ "${1:-}" != --inside ]; then
    runs=${1:-10}
    require_build tintora
    enter_namespaces || exit $?
    raw=$(mktemp)
    "$common_lib_dir/with-xvfb.sh" --screen 1920x1080 --wm -- "$0" --inside "$runs" | tee "$raw"
    echo
    echo "Start-up, $runs runs (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
    echo
    /usr/bin/python3 "$here/figures.py" startup "$raw"
    rm -f "$raw"
    exit 0
fi
runs=$2
# shellcheck source=common.sh
. "$here/common.sh"

"$pattern" still &
pids+=($!)
start_receiver "$work/rx.log"
echo "run launch shown press first_report"
for run in $(seq "$runs"); do
    timeout 30 "$windowwatch" Tintora >"$work/watch" &
    watch_pid=$!
    for _ in $(seq 100); do grep -q ready "$work/watch" 2>/dev/null && break; sleep 0.02; done
    launch=$EPOCHREALTIME
    launch_tintora "$tintora"
    wait "$watch_pid" || true
    shown=$(sed -n 2p "$work/watch")
    wid=$(wait_for_tintora_window "$tintora_pid")
    xdotool windowactivate --sync "$wid"
    sleep 1
    before=$(wc -l <"$work/rx.log")
    press=$EPOCHREALTIME
    xdotool key space
    first=-
    for _ in $(seq 500); do
        if [ "$(wc -l <"$work/rx.log")" -gt "$before" ]; then
            first=$(sed -n "$((before + 1))p" "$work/rx.log" | cut -d' ' -f1)
            break
        fi
        sleep 0.01
    done
    echo "$run $launch ${shown:--} $press $first"
    stop_pid "$tintora_pid"
    sleep 0.5
done
