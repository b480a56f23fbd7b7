#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# --screen on X11, from the outside: the real binary on an X server with two monitors of different
# sizes (tests/capture/with-xorg-two-monitors.sh: DUMMY0, 1024x768 at 0,0, and the main one, DUMMY1,
# 800x600 at 1024,100), under a window that shows every root pixel's coordinates, sending inside a
# private network namespace to a receiver in another one.
#   screen-x11-e2e.sh TINTORA DESKTOPPROBE
# Exits 77 (skipped) without root, Xorg's dummy driver or xrandr; nothing is sent then.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=e2e-lib.sh
. "$here/e2e-lib.sh"

if [ "${1:-}" != --inside ]; then
    enter_namespaces || exit $?
    status=0
    "$here/../capture/with-xorg-two-monitors.sh" "$0" --inside "$@" || status=$?
    exit $status
fi
shift
tintora=$1
probe=$2

before_cleanup() {
    if [ "$cleanup_status" -ne 0 ]; then
        echo "--- Tintora said:" >&2
        cat "$work/tintora.log" >&2 || true
        xrandr --listmonitors >&2 || true
    fi
}
start_cleanup
export XDG_CONFIG_HOME=$work/config
mkdir "$work/bin"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/caffeinate"
chmod +x "$work/bin/caffeinate"

tintora_in_namespace() { # arguments...
    ip netns exec "$NETNS_TX" env PATH="$work/bin:$PATH" "$tintora" "$@" 2>>"$work/tintora.log"
}
received() { grep -c -v '^listening$' "$work/rx.log" || true; }
reports() { grep -v '^listening$' "$work/rx.log" | awk '{print $4}'; }
wait_for_reports() { # count
    for _ in $(seq 50); do [ "$(received)" -ge "$1" ] && return 0; sleep 0.1; done
    return 1
}
start_sampling() { # arguments...; sets tintora_pid once the window is there and reports arrive
    local wid
    tintora_in_namespace --start "$@" &
    tintora_pid=$!
    pids+=("$tintora_pid")
    wid=$(wait_for_tintora_window "$tintora_pid")
    # Opened over the main monitor's centre; with no window manager it goes where it is told.
    move_window "$wid" 1040 110
    sleep 0.3
    : >"$work/rx.log"
    check "reports arrive ($*)" wait_for_reports 4
}
stop_tintora() { # with no window manager to close the window: ends the process
    local children
    # ip netns exec may run the program as its child.
    mapfile -t children < <(pgrep -P "$tintora_pid" || true)
    kill -TERM "$tintora_pid" "${children[@]}" 2>/dev/null || true
    wait "$tintora_pid" || true
    for _ in $(seq 50); do
        kill -0 "${children[@]}" 2>/dev/null || break
        sleep 0.1
    done
}

# No window manager: the pattern window lies exactly over the root window, Tintora's in the middle
# of the main monitor.
"$probe" coordinates &
pids+=($!)
wait_for_probe_window "$!" >/dev/null
ip netns exec "$NETNS_RX" "$probe" receive 8345 >>"$work/rx.log" &
pids+=($!)
for _ in $(seq 50); do grep -q listening "$work/rx.log" 2>/dev/null && break; sleep 0.1; done

# The pattern gives R = x & 255, G = y & 255, B = (x >> 8) | (y >> 8) << 4.
# Main monitor 800x600 at 1024,100: region 320,240 160x120, centre 80,60 -> root 1424,400.
start_sampling
check "without --screen, the main monitor's centre (1424,400): $(reports | sort -u | paste -sd ' ')" \
    test "$(reports | sort -u)" = 144,144,21
stop_tintora

# DUMMY0, 1024x768 at 0,0: region 409,307 204x153, centre 102,76 -> root 511,383.
start_sampling --screen DUMMY0
check "--screen DUMMY0 gives its centre exactly (511,383): $(reports | sort -u | paste -sd ' ')" \
    test "$(reports | sort -u)" = 255,127,17

# Unplugged, its samples fail and nothing is sent; plugged in again, the same pixel comes back.
xrandr --output DUMMY0 --off
sleep 1
: >"$work/rx.log"
sleep 1.5
check "nothing is sent while DUMMY0 is off" test "$(received)" -eq 0
check "the failure names the screen" grep -q "DUMMY0 is not connected" "$work/tintora.log"
check "Tintora runs on" kill -0 "$tintora_pid"
# (The X server moved the main monitor to 0,0 meanwhile; it goes back too.)
xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 --output DUMMY1 --pos 1024x100
check "reports come back with DUMMY0" wait_for_reports 4
check "... from its centre again" test "$(reports | sort -u)" = 255,127,17
stop_tintora

# A name that no screen has: status 2, and the names there are.
status=0
ip netns exec "$NETNS_TX" env PATH="$work/bin:$PATH" "$tintora" --screen HDMI-9 >"$work/unknown.out" \
    2>"$work/unknown.err" || status=$?
check "an unknown screen exits with status 2 (got $status)" test "$status" -eq 2
check "... and lists the screens: $(cat "$work/unknown.err")" \
    grep -q 'no screen is named "HDMI-9"; the screens are: DUMMY1, DUMMY0$' "$work/unknown.err"
check "... before any window" test "$(windows_of_class "$TINTORA_TEST_APP_ID" | grep -c . || true)" -eq 0
echo "PASS"
