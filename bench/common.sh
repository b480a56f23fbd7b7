# shellcheck shell=bash disable=SC2034
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the process benchmarks (run-steady-state.sh, run-cadence.sh, run-start-up.sh) inside
# the private X server that with-xvfb.sh gives them, with $NETNS_TX and $NETNS_RX already made.

bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$bench_dir/.." && pwd)
build=${TINTORA_BUILD:-$top/build/default}
tintora=$build/bin/tintora
pattern=$build/bench/tintora_bench_pattern
windowwatch=$build/bench/tintora_bench_windowwatch
# Debian's interpreter, with its python3-pil, whatever comes first on the PATH.
python=/usr/bin/python3

# shellcheck source=../tests/support/script-lib.sh
. "$top/tests/support/script-lib.sh"
start_cleanup

# A stand-in keep-awake tool, so that the figures hold Tintora alone.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/caffeinate"
chmod +x "$work/bin/caffeinate"

# with-xvfb.sh runs us as its child, next to its Xvfb.
xvfb_pid=$(pgrep -x -P "$PPID" Xvfb || true)

start_receiver() { # log file
    ip netns exec "$NETNS_RX" "$python" "$bench_dir/receiver.py" >"$1" &
    pids+=($!)
    for _ in $(seq 100); do grep -q listening "$1" 2>/dev/null && break; sleep 0.05; done
}

launch_tintora() { # binary ($tintora, or another build's); sets tintora_pid; only ever inside the sender's namespace
    ip netns exec "$NETNS_TX" env PATH="$work/bin:$PATH" XDG_CONFIG_HOME="$work/config" "$1" 2>>"$work/tintora.log" &
    tintora_pid=$!
    pids+=("$tintora_pid")
}

press_start() { # window id; moves the window off the sampled centre, then presses Start
    move_window "$1" 0 0
    xdotool windowactivate --sync "$1"
    sleep 0.3
    xdotool key space
}

switch_on_over_screen() { # still|changing: that screen, the receiver, Tintora switched on and settled
    "$pattern" "$1" &
    pids+=($!)
    start_receiver "$work/rx.log"
    launch_tintora "$tintora"
    wid=$(wait_for_tintora_window "$tintora_pid")
    sleep 0.5
    press_start "$wid"
    sleep 2
}

stop_pid() { # pid
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
