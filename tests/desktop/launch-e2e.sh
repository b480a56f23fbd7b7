#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Starting Tintora as a desktop does, from the outside: the real binary on a virtual X server with
# openbox and a private session bus, sending inside a private network namespace to tintora-listen in
# another one. One instance per session (a second start hands over and exits 0, with --start it
# switches the first one on), an unknown action with hostile text in its name logged escaped and short,
# the window's remembered place, and --start.
#   launch-e2e.sh TINTORA DESKTOPPROBE TINTORA-LISTEN BUS_CONFIG
# Exits 77 (skipped) without root, Xvfb, openbox, xdotool or dbus-daemon; nothing is sent then.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=e2e-lib.sh
. "$here/e2e-lib.sh"

[ "${1:-}" = --inside ] || run_inside_and_exit --screen 1280x1024 -- "$0" --inside "$@"
shift
tintora=$1
probe=$2
listen=$3
bus_config=$4

# shellcheck source=window-manager.sh
. "$here/window-manager.sh"
if missing=$(window_manager_missing openbox); then
    echo "SKIP: $missing is not installed (scripts/deps.sh --test installs it)"
    exit 77
fi
command -v xdotool >/dev/null || { echo "SKIP: xdotool is not installed (scripts/deps.sh --test installs it)"; exit 77; }

before_cleanup() {
    if [ "$cleanup_status" -ne 0 ]; then
        echo "--- Tintora said:" >&2
        cat "$work/tintora.log" >&2 || true
    fi
}
start_cleanup
start_window_manager openbox "$bus_config"

# The settings file is the test's own.
export XDG_CONFIG_HOME=$work/config
settings=$XDG_CONFIG_HOME/$TINTORA_TEST_APP_ID/$TINTORA_TEST_APP_ID.conf
mkdir "$work/bin"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/caffeinate"
chmod +x "$work/bin/caffeinate"

tintora_in_namespace() { # arguments...; runs in the foreground
    ip netns exec "$NETNS_TX" env PATH="$work/bin:$PATH" "$tintora" "$@" 2>>"$work/tintora.log"
}
start_tintora() { # arguments...; sets tintora_pid and wid
    tintora_in_namespace "$@" &
    tintora_pid=$!
    pids+=("$tintora_pid")
    wid=$(wait_for_tintora_window "$tintora_pid")
    sleep 0.5
}
quit_tintora() {
    xdotool windowactivate --sync "$wid"
    # The window may be gone before the keys are released.
    xdotool key ctrl+q || true
    wait_exit "$tintora_pid"
    check "Tintora ended with status 0 (got $exit_status)" test "$exit_status" -eq 0
}
windows() { windows_of_class "$TINTORA_TEST_APP_ID" | grep -c . || true; }
received() { grep -c -v '^listening$' "$work/rx.log" || true; }
wait_for_reports() { # count
    for _ in $(seq 50); do [ "$(received)" -ge "$1" ] && return 0; sleep 0.1; done
    return 1
}
geometry() { # -> "x y w h" of the window's content
    xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width/{w=$NF} /Height/{h=$NF} END{print x, y, w, h}'
}
centred() { # x y w h
    test $((2 * $1 + $3 - 1280)) -ge -2 -a $((2 * $1 + $3 - 1280)) -le 2 \
        -a $((2 * $2 + $4 - 1024)) -ge -2 -a $((2 * $2 + $4 - 1024)) -le 2
}
second_start() { # arguments...; a start while Tintora runs: ends by itself with status 0
    local status=0
    timeout 15 ip netns exec "$NETNS_TX" env PATH="$work/bin:$PATH" "$tintora" "$@" \
        >"$work/second.out" 2>>"$work/tintora.log" || status=$?
    check "a second start ($*) ends with status 0 (got $status)" test "$status" -eq 0
    sleep 0.5
    check "still one window" test "$(windows)" -eq 1
    check "the first Tintora runs on" kill -0 "$tintora_pid"
}

"$probe" pattern '#ff8000' &
pids+=($!)
pattern_wid=$(wait_for_probe_window "$!")
ip netns exec "$NETNS_RX" "$probe" receive 8345 >>"$work/rx.log" &
pids+=($!)
for _ in $(seq 50); do grep -q listening "$work/rx.log" 2>/dev/null && break; sleep 0.1; done

# The first start of all: centred, switched off.
start_tintora
read -r x y w h <<<"$(geometry)"
check "the first start of all is centred (at $x,$y)" centred "$x" "$y" "$w" "$h"
check "the bus name is Tintora's" \
    bash -c "dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        string:$TINTORA_TEST_APP_ID | grep -q 'boolean true'"

# A plain second start brings the one window forward and sends nothing.
xdotool windowactivate --sync "$pattern_wid"
second_start
check "the second start sent nothing" test "$(received)" -eq 0
check "the window came forward (active: $(xdotool getactivewindow))" test "$(xdotool getactivewindow)" = "$wid"

# --start given to a second start switches the running one on.
second_start --start
check "the running Tintora was switched on" wait_for_reports 4
# ... and given again, leaves it on.
second_start --start
sent=$(received)
sleep 0.5
check "it stays on ($sent, then $(received) reports)" test "$(received)" -gt "$sent"

not_found() { ! LC_ALL=C grep -q "$1" "$2"; } # PATTERN FILE
# Any program of the session may call the running one's actions: an unknown one with control sequences
# and a megabyte in its name is logged escaped and short.
log_before=$(stat -c %s "$work/tintora.log")
/usr/bin/python3 - "$TINTORA_TEST_APP_ID" <<'PY' || fail "cannot call ActivateAction"
import sys
import dbus
app = dbus.SessionBus().get_object(sys.argv[1], "/io/github/tintora/Tintora")
name = "x\x1b]0;pwned\x07\x1b[2J" + "a" * 1000000
app.ActivateAction(name, dbus.Array([], signature="v"), dbus.Dictionary({}, signature="sv"),
                   dbus_interface="org.freedesktop.Application")
PY
check "the unknown action was logged escaped" grep -qF 'ignoring the unknown action x\x1b]0;pwned\x07' "$work/tintora.log"
tail -c +$((log_before + 1)) "$work/tintora.log" | tr -d '\n' >"$work/logged"
check "the log got no control character from the bus" not_found "[[:cntrl:]]" "$work/logged"
check "the log grew by $(stat -c %s "$work/logged") bytes, not a megabyte" \
    test "$(stat -c %s "$work/logged")" -lt 4096

# One sender: exactly one pair of reports a tick reaches the listener. Two senders would share the
# address and port, but double the ticks and halve their interval.
ip netns exec "$NETNS_RX" "$listen" --json --seconds 3 >"$work/listen.json"
summary=$(tail -n1 "$work/listen.json")
echo "tintora-listen: $summary"
read -r reports ticks median <<<"$(python3 -c '
import json, sys
s = json.loads(sys.argv[1])["summary"]
print(s["reports"], s["ticks"], (s["tick_interval_ms"] or {}).get("median", 0))' "$summary")"
senders=$(python3 -c '
import json, sys
print(len({(r["from"], r["port"]) for r in map(json.loads, sys.stdin) if "from" in r}))' <"$work/listen.json")
check "reports came from one address and port ($senders)" test "$senders" -eq 1
check "two reports a tick ($reports reports, $ticks ticks)" test "$reports" -eq $((2 * ticks)) -a "$ticks" -ge 16
check "a tick every 125 ms, not two (median $median ms)" \
    python3 -c "import sys; sys.exit(not 110 <= float('$median') <= 140)"

# The remembered place: dragged by its title bar, found there at the next start.
read -r x y w h <<<"$(geometry)"
frame_t=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | cut -d, -f3 | tr -d ' ')
drag_by_title_bar "$x" "$y" "$w" "$frame_t" 40 60
for _ in $(seq 30); do
    read -r x y _ _ <<<"$(geometry)"
    [ "$x,$y" = 40,60 ] && break
    sleep 0.1
done
check "dragged to 40,60 (now at $x,$y)" test "$x,$y" = 40,60
for _ in $(seq 30); do grep -q '^position=' "$settings" 2>/dev/null && break; sleep 0.1; done
check "the place is written once the window stops moving: $(grep position= "$settings" || true)" \
    grep -q '^position=@Point(40 60)$' "$settings"
quit_tintora

# --start on a first start: the window opens sampling, in its remembered place.
: >"$work/rx.log"
start_tintora --start
read -r x y _ _ <<<"$(geometry)"
check "the window opens where it was left (at $x,$y)" test "$x,$y" = 40,60
check "it opens sampling, with no press" wait_for_reports 4
check "every report is the pattern's colour" \
    test "$(grep -v '^listening$' "$work/rx.log" | awk '{print $4}' | sort -u)" = 255,128,0
quit_tintora

# A place on no screen (a monitor unplugged since): centred again.
sed -i 's/^position=.*/position=@Point(3000 2000)/' "$settings"
start_tintora
read -r x y w h <<<"$(geometry)"
check "a place off every screen falls back to the centre (at $x,$y)" centred "$x" "$y" "$w" "$h"
quit_tintora

# The bus name goes with the process: the next start is a first one again.
start_tintora
check "after the end, a new start opens its own window" test "$(windows)" -eq 1
"$probe" close "$wid"
wait_exit "$tintora_pid"
check "closing the window ends Tintora with status 0 (got $exit_status)" test "$exit_status" -eq 0
echo "PASS"
