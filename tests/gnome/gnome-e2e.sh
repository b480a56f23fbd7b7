#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The whole application on the real GNOME stack, reading the screen through the desktop portal: mutter
# 43 headless with one virtual 1920x1080 monitor, the real xdg-desktop-portal with GNOME's backend,
# PipeWire and WirePlumber, on a private session bus and runtime directory (tests/gnome/gnome-session.sh).
# Tintora sends inside a private network namespace to tintora-listen in another one. The share dialog
# is accepted, and Tintora's buttons are pressed, through AT-SPI, as assistive technology would.
# Nothing here is a stand-in.
#   gnome-e2e.sh MODE TINTORA LISTEN PYTHON3 APP_ID
# MODE is "xwayland" (Tintora on Xwayland) or "wayland" (mutter without X11, Tintora on Wayland).
# Exits 77 (skipped) without root or a part of the stack.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../desktop/e2e-lib.sh
. "$here/../desktop/e2e-lib.sh"
# shellcheck source=gnome-session.sh
. "$here/gnome-session.sh"

mode=${1:-}
case "$mode" in
xwayland) with_x11=yes ;;
wayland) with_x11=no ;;
*)
    echo "usage: gnome-e2e.sh xwayland|wayland TINTORA LISTEN PYTHON3 APP_ID" >&2
    exit 2
    ;;
esac

if [ "${2:-}" != --inside ]; then
    missing=$(gnome_session_missing "$with_x11")
    [ -z "$missing" ] || { echo "SKIP: not installed: $(echo "$missing" | xargs) (scripts/deps.sh installs them)"; exit 77; }
    [ "$mode" = wayland ] || command -v xdotool >/dev/null || { echo "SKIP: xdotool is not installed"; exit 77; }
    "$4" -c 'import gi; gi.require_version("Gtk", "3.0"); gi.require_version("Atspi", "2.0"); import pyatspi' \
        2>/dev/null || { echo "SKIP: python3-gi, GTK 3's or AT-SPI's introspection, or python3-pyatspi is missing"; exit 77; }
    enter_namespaces || exit $?
    status=0
    unshare --mount --propagation private "$0" "$mode" --inside "${@:2}" || status=$?
    exit "$status"
fi
tintora=$3 listen=$4 python=$5 app_id=$6
helper=$here/gnome_helper.py
# Known colours, none of them in Tintora's window: the centre pixel is exactly one of them.
first=51,102,204
second=204,51,102
third=30,160,90
# Two reports a sample, eight samples a second.
reports_per_second=16
still_seconds=40
# How soon a change must show in the reports; a machine shared with heavy jobs may need more.
follow_limit=${TINTORA_TEST_FOLLOW_LIMIT:-1}

before_cleanup() {
    if [ "$cleanup_status" -ne 0 ]; then
        for log in tintora mutter dialogs watcher colour; do
            echo "--- $log:" >&2
            tail -n 40 "$work/$log.log" >&2 || true
        done
        echo "--- reports received, in runs of one colour:" >&2
        reports_after 0 | awk '{print $2}' | uniq -c >&2 || true
    fi
}
start_cleanup
start_gnome_session "$with_x11" || fail "the GNOME session did not start"
echo "ok: mutter $(mutter --version | awk '{print $2}') is up ($mode)"

# The full-screen window of a known colour, redrawn only when the colour changes; a native Wayland
# client, as GTK's applications are on GNOME.
mkfifo "$work/colour.fifo"
GDK_BACKEND=wayland "$python" "$helper" colour "$work/colour.fifo" "$first" >"$work/colour.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q shown "$work/colour.log" && break; sleep 0.1; done
grep -q shown "$work/colour.log" || fail "the colour window did not show"
colour_command() { # command...: done when the window has handled it
    local before
    before=$(grep -c "done" "$work/colour.log" || true)
    echo "$*" >"$work/colour.fifo"
    for _ in $(seq 100); do [ "$(grep -c "done" "$work/colour.log" || true)" -gt "$before" ] && return 0; sleep 0.05; done
    fail "the colour window did not do: $*"
}
# A new full-screen window of the same colour, over every other window (Tintora's too, where the
# compositor does not keep it above).
cover() {
    local before
    before=$(grep -c shown "$work/colour.log" || true)
    colour_command cover
    for _ in $(seq 100); do [ "$(grep -c shown "$work/colour.log" || true)" -gt "$before" ] && break; sleep 0.05; done
    sleep 0.5
}

"$python" "$helper" share-watcher "$work/dialogs.log" >"$work/watcher.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q watching "$work/watcher.log" && break; sleep 0.1; done
dialogs() { if [ -f "$work/dialogs.log" ]; then wc -l <"$work/dialogs.log"; else echo 0; fi; }

ip netns exec "$NETNS_RX" "$listen" --json >"$work/rx.log" 2>"$work/listen.log" &
pids+=($!)
sleep 0.5
received() { wc -l <"$work/rx.log"; }
# Report lines after the first COUNT, as "SECONDS R,G,B" (seconds since the epoch).
reports_after() {
    tail -n +$(($1 + 1)) "$work/rx.log" | "$python" -c '
import json, sys, datetime
for line in sys.stdin:
    r = json.loads(line)
    t = datetime.datetime.fromisoformat(r["time"]).timestamp()
    print("%.3f %d,%d,%d" % (t, r["red"], r["green"], r["blue"]))'
}
colours_after() { reports_after "$1" | awk '{print $2}' | sort -u | xargs; }
wait_for_reports() { # count, seconds
    for _ in $(seq $(($2 * 10))); do [ "$(received)" -ge "$1" ] && return 0; sleep 0.1; done
    return 1
}
# Seconds from the moment given to the first report of COLOUR after report COUNT, within 5 s.
follow_time() { # count colour since
    local line
    for _ in $(seq 50); do
        line=$(reports_after "$1" | awk -v c="$2" '$2 == c {print $1; exit}')
        [ -n "$line" ] && { awk -v a="$line" -v b="$3" 'BEGIN {printf "%.3f", a - b}'; return 0; }
        sleep 0.1
    done
    echo never
}

if [ "$mode" = xwayland ]; then platform=xcb; else platform=wayland; fi
# A stand-in keep-awake command first on the PATH: keeping the screen awake has tests of its own, and
# this session has no inhibitor service.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/caffeinate"
chmod +x "$work/bin/caffeinate"
start_tintora() {
    ip netns exec "$NETNS_TX" env PATH="$work/bin:$PATH" TINTORA_CAPTURE=portal QT_QPA_PLATFORM=$platform \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$tintora" >>"$work/tintora.log" 2>&1 &
    tintora_pid=$!
    pids+=("$tintora_pid")
    "$python" "$helper" wait-app "$app_id" || fail "Tintora did not show on the accessibility bus"
    # mutter places the window over the screen's centre. On Xwayland it is moved aside, as a person
    # would drag it; on Wayland no client can move it, so it is covered by a new full-screen window
    # (there it does not stay above; on Xwayland it does, checked below).
    if [ "$mode" = xwayland ]; then
        wid=$(wait_for_window "$tintora_pid" "$app_id")
        move_window "$wid" 20 20
    else
        sleep 1
        cover
    fi
}
press() { "$python" "$helper" press "$app_id" "$1" || fail "could not press $1"; }
quit_tintora() {
    "$python" "$helper" menu "$app_id" File Quit || fail "could not choose File, Quit"
    wait_exit "$tintora_pid"
    check "Quit ends Tintora with status 0 (got $exit_status)" test "$exit_status" -eq 0
}

# Shows COLOUR on the screen and checks that the reports follow it within $follow_limit s.
check_change_followed() { # what colour
    local count since follow
    count=$(received)
    since=$(date +%s.%N)
    colour_command colour "$2"
    follow=$(follow_time "$count" "$2" "$since")
    check "$1 is followed within $follow_limit s (took $follow s)" \
        awk -v f="$follow" -v l="$follow_limit" 'BEGIN {exit !(f != "never" && f < l)}'
}

# Start: the dialog, accepted; then the exact colour.
start_tintora
started=$(date +%s.%N)
press Start
check "reports arrive" wait_for_reports 32 20
check "the share dialog was shown once" test "$(dialogs)" -eq 1
dialog_after=$(awk -v s="$started" '{printf "%.2f", $1 - s; exit}' "$work/dialogs.log")
first_report=$(reports_after 0 | awk -v s="$started" '{printf "%.2f", $1 - s; exit}')
echo "   the dialog came ${dialog_after} s after Start, the first report ${first_report} s after Start"
check "every report is $first" test "$(colours_after 0)" = "$first"
echo "   $(received) reports, all $(colours_after 0)"

# A change is followed within a second.
check_change_followed "a change" "$second"

if [ "$mode" = xwayland ]; then
    # The full-screen window brought to the front after Tintora: Tintora stays above it. Tintora's
    # window is moved over the centre, so its own pixels, not the colour, are what is reported. This
    # comes before the still screen below: unmapping withdraws the window, the window manager then
    # drops its "above" state, and a map from outside is not Qt's show, which would set it again.
    move_window "$wid" 940 520
    cover
    count=$(received)
    sleep 3
    above_colours=$(colours_after "$count")
    if [ -z "$above_colours" ] || grep -qx "$second" <<<"$above_colours"; then
        reports_after "$count" | awk '{print "   " $0}' | uniq -c -f1 | head -20
    fi
    check "Tintora's window stays above a full-screen window activated after it" \
        bash -c "[ -n \"\$1\" ] && ! grep -qx '$second' <<<\"\$1\"" _ "$above_colours"
    move_window "$wid" 20 20
    sleep 1
fi

# A completely still screen: nothing on the monitor redraws, so mutter sends no frame at all; sampling
# goes on with the last frame.
if [ "$mode" = xwayland ]; then
    xdotool windowunmap --sync "$wid"
    how="Tintora's window unmapped"
else
    how="Tintora's window covered by a full-screen window"
fi
sleep 2
count=$(received)
sleep "$still_seconds"
still=$(($(received) - count))
rate=$(awk -v n="$still" -v s="$still_seconds" 'BEGIN {printf "%.2f", n / s}')
echo "   $still_seconds s still ($how): $still reports, $rate a second, colours: $(colours_after "$count")"
check "reports at $reports_per_second a second through a still screen" \
    test "$still" -ge $(((reports_per_second * still_seconds) * 95 / 100))
check "every report through the still screen is $second" test "$(colours_after "$count")" = "$second"
check "nothing says sharing ended or failed" bash -c "! grep -q -i -E 'ended|failed' '$work/tintora.log'"
check_change_followed "the change after the still screen" "$third"
if [ "$mode" = xwayland ]; then xdotool windowmap --sync "$wid"; fi

# Stop and Start: no dialog.
press Stop
sleep 1
count=$(received)
press Start
check "reports arrive after Stop and Start" wait_for_reports $((count + 16)) 10
check "without a dialog" test "$(dialogs)" -eq 1
check "the reports are $third" test "$(colours_after "$count")" = "$third"

# Quit, then a second run restores the permission through the token: no dialog.
quit_tintora
count=$(received)
start_tintora
press Start
check "reports arrive in a second run" wait_for_reports $((count + 16)) 20
check "without a dialog: the restore token was used" test "$(dialogs)" -eq 1
check "the reports are $third" test "$(colours_after "$count")" = "$third"

# A real end: PipeWire stops. The line shows, the reports stop; once PipeWire is back the next Start
# recovers.
kill "$pipewire_pid" "$wireplumber_pid"
wait "$pipewire_pid" "$wireplumber_pid" 2>/dev/null || true
# Which of the two tells Tintora first varies: its own PipeWire connection, or the portal closing the
# session once mutter lost PipeWire; the window says the same either way.
check "the window says that screen sharing has ended" \
    "$python" "$helper" wait-text "$app_id" "Screen sharing has ended"
grep -E "screen sharing (has ended|through the portal failed)" "$work/tintora.log" | head -n1 | sed 's/^/   /'
sleep 1
count=$(received)
sleep 2
check "the reports stop" test "$(received)" -eq "$count"
start_gnome_pipewire || fail "PipeWire did not start again"
sleep 2
press Stop
press Start
check "the next Start recovers" wait_for_reports $((count + 16)) 20
check "the reports are $third again" test "$(colours_after "$count")" = "$third"
echo "   dialogs in all: $(dialogs)"
quit_tintora
echo "PASS"
