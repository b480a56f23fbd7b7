#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# A session bus that does not answer: a real dbus-daemon, stopped with SIGSTOP, as a hung session
# daemon looks to its clients (it accepts connections and reads nothing). Tintora on a virtual X server
# with openbox, inside a private network namespace, must open its window all the same, run on its own,
# and end when asked; once the bus answers again, the next start owns the bus name as usual.
#   stopped-bus-e2e.sh TINTORA BUS_CONFIG
# The keep-awake command is a stand-in that does nothing: the helper's own handling of a stopped bus
# is tst_keepawake_caffeinate's. Exits 77 (skipped) without root, Xvfb, openbox, xdotool or dbus-daemon.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=e2e-lib.sh
. "$here/e2e-lib.sh"

[ "${1:-}" = --inside ] || run_inside_and_exit --screen 1280x1024 --wm -- "$0" --inside "$@"
shift
tintora=$1
bus_config=$2

for tool in xdotool dbus-daemon dbus-send; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/deps.sh --test installs it)"
        exit 77
    fi
done

bus_pid=
before_cleanup() {
    # A stopped daemon does not see the SIGTERM of the cleanup.
    if [ -n "$bus_pid" ]; then kill -CONT "$bus_pid" 2>/dev/null || true; fi
    if [ "$cleanup_status" -ne 0 ]; then
        echo "--- Tintora said:" >&2
        cat "$work/tintora.log" >&2 || true
    fi
}
start_cleanup

dbus-daemon --config-file="$bus_config" --nofork --print-address=3 3>"$work/bus.address" 2>/dev/null &
bus_pid=$!
pids+=("$bus_pid")
for _ in $(seq 100); do
    [ -s "$work/bus.address" ] && break
    sleep 0.1
done
[ -s "$work/bus.address" ] || fail "the session bus did not start"
bus=$(head -n1 "$work/bus.address")

mkdir "$work/bin"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/caffeinate"
chmod +x "$work/bin/caffeinate"

start_tintora() { # sets tintora_pid
    ip netns exec "$NETNS_TX" env PATH="$work/bin:$PATH" DBUS_SESSION_BUS_ADDRESS="$bus" \
        XDG_CONFIG_HOME="$work/config" "$tintora" 2>>"$work/tintora.log" &
    tintora_pid=$!
    pids+=("$tintora_pid")
}
window_shown() {
    wid=$(windows_of_class "$(tintora_window_class)" "$tintora_pid" | head -n1)
    [ -n "$wid" ]
}
window_within() { # seconds
    local deadline=$((SECONDS + $1))
    until window_shown; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
quit_tintora() {
    xdotool windowactivate --sync "$wid"
    # The window may be gone before the keys are released.
    xdotool key ctrl+q || true
    wait_exit "$tintora_pid"
    check "the quit shortcut ends Tintora with status 0 (got $exit_status)" test "$exit_status" -eq 0
}
owns_the_name() {
    dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:"$(tintora_window_class)" | grep -q 'boolean true'
}

kill -STOP "$bus_pid"
start_tintora
# A fault check with a wide bound, not a measure of the start: without a bound on the bus, no window
# comes at all.
check "the window opens within 15 s while the session bus is stopped" window_within 15
check "Tintora says once that it runs on its own ($(grep -c . "$work/tintora.log") lines)" \
    test "$(grep -c 'session bus' "$work/tintora.log")" -eq 1
quit_tintora

# Answering again: the name is claimed once more, so the fallback left nothing behind.
kill -CONT "$bus_pid"
: >"$work/tintora.log"
start_tintora
check "the window opens once the bus answers again" window_within 30
check "Tintora owns its name on the bus again" owns_the_name
check "and said nothing about the bus" test "$(grep -c 'session bus' "$work/tintora.log")" -eq 0
quit_tintora
echo "PASS"
