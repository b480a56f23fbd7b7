#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The whole application forced to read the screen through the desktop portal: the real binary on a
# virtual X server, sending inside a private network namespace to a receiver in another one, against a
# real PipeWire daemon with WirePlumber under a private runtime directory and session bus.
#   portal-e2e.sh TINTORA DESKTOPPROBE PRODUCER PYTHON3 BUS_CONFIG PORTAL_MOCK REPORT
# REPORT is the report the centre of a 1920x1080 pattern gives.
# The portal (PORTAL_MOCK) and the compositor's screen-cast node (PRODUCER) are stand-ins; why is in
# tests/support/portal-session.sh.
# Exits 77 (skipped) without root, Xvfb, PipeWire, WirePlumber or the mock's Python modules.
# shellcheck disable=SC2086 # the regions ("x y w h") are split into words on purpose
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../desktop/e2e-lib.sh
. "$here/../desktop/e2e-lib.sh"

if [ "${1:-}" != --inside ]; then
    for tool in pipewire wireplumber dbus-daemon xdotool; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh --test installs it)"; exit 77; }
    done
    "$4" -c 'import dbus, gi' 2>/dev/null || { echo "SKIP: python3-dbus or python3-gi is missing"; exit 77; }
    run_inside_and_exit --screen 1280x1024 --wm -- "$0" --inside "$@"
fi
shift
tintora=$1 probe=$2 producer=$3 python=$4 bus_config=$5 mock=$6 report=$7
content_h=246

before_cleanup() {
    if [ "$cleanup_status" -ne 0 ]; then
        echo "--- Tintora said:" >&2
        cat "$work/tintora.log" >&2 || true
    fi
}
start_cleanup

# shellcheck source=../support/portal-session.sh
. "$here/../support/portal-session.sh"
start_portal_session "$python" "$bus_config" "$mock" || fail "the desktop session did not start"
stream_pattern() { start_producer "$producer" BGRx 1920 1080 || fail "the pattern producer did not start"; }

# A stand-in keep-awake tool; it comes first on the PATH.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/caffeinate"
chmod +x "$work/bin/caffeinate"

ip netns exec "$NETNS_RX" "$probe" receive 8345 >"$work/rx.log" &
pids+=($!)
for _ in $(seq 50); do grep -q listening "$work/rx.log" 2>/dev/null && break; sleep 0.1; done
received() { grep -c -v '^listening$' "$work/rx.log" || true; }
reports_since() { # count of earlier reports -> the later ones
    grep -v '^listening$' "$work/rx.log" | tail -n +$(($1 + 1)) | awk '{print $4}'
}
wait_for_reports() { # count
    for _ in $(seq 200); do [ "$(received)" -ge "$1" ] && return 0; sleep 0.1; done
    return 1
}

shot() { "$probe" shot "$1"; }
region() { "$probe" region "$@"; }
start_tintora() { # arguments...; sets tintora_pid, wid and the regions of the button and the swatch
    ip netns exec "$NETNS_TX" env PATH="$work/bin:$PATH" TINTORA_CAPTURE=portal "$tintora" "$@" \
        >>"$work/tintora.log" 2>&1 &
    tintora_pid=$!
    pids+=("$tintora_pid")
    wid=$(wait_for_tintora_window "$tintora_pid")
    xdotool windowactivate --sync "$wid"
    sleep 0.5
    local x y min_h cy
    read -r x y <<<"$(xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')"
    min_h=$(xprop -id "$wid" WM_NORMAL_HINTS | sed -n 's/.*program specified minimum size: [0-9]* by //p')
    # The content's top, below the menu bar.
    cy=$((y + min_h - content_h))
    button="$((x + 68)) $((cy + 12)) 80 20"
    swatch="$((x + 13)) $((cy + 126)) 190 106"
}
close_tintora() {
    "$probe" close "$wid"
    wait_exit "$tintora_pid"
    check "closing the window ends Tintora with status 0 (got $exit_status)" test "$exit_status" -eq 0
}
press_space() {
    xdotool key space
    sleep 0.3
}

stream_pattern

# The user cancels the dialog: the window says why, nothing is sent, Tintora goes on.
portal_state "$node" 1
# The dialog chooses the monitor: a screen named on the command line, even one that does not
# exist, is ignored with one line.
start_tintora --screen HDMI-9
check "the backend is the portal" grep -q "portal" "$work/tintora.log"
check "--screen is ignored, in one line" test "$(grep -c -- "--screen HDMI-9 is ignored" "$work/tintora.log")" -eq 1
shot "$work/idle.png"
press_space
for _ in $(seq 100); do grep -q "screen sharing through the portal failed" "$work/tintora.log" && break; sleep 0.1; done
check "the portal was asked once" test "$(portal_dialogs)" -eq 1
sleep 1
shot "$work/cancelled.png"
check "a line says why where the swatch would be" \
    test "$(region "$work/cancelled.png" $swatch)" != "$(region "$work/idle.png" $swatch)"
check "nothing is sent after a cancelled dialog" test "$(received)" -eq 0
check "Tintora is still running" kill -0 "$tintora_pid"

# The desktop refuses to cast (KWin's portal does so where KWin composites without OpenGL): it closes
# the session instead of starting it. Sharing never started, so Tintora shows Start again and why.
press_space # Stop
portal_state "$node" '"close"'
press_space # Start
for _ in $(seq 100); do grep -q "screen sharing could not start" "$work/tintora.log" && break; sleep 0.1; done
check "the portal was asked a second time" test "$(portal_dialogs)" -eq 2
sleep 1
shot "$work/refused.png"
check "the button shows Start again after the desktop refused" \
    test "$(region "$work/refused.png" $button)" = "$(region "$work/idle.png" $button)"
check "a line says why where the swatch would be" \
    test "$(region "$work/refused.png" $swatch)" != "$(region "$work/idle.png" $swatch)"
check "it does not say that sharing ended" bash -c "! grep -q 'screen sharing has ended' '$work/tintora.log'"
check "nothing is sent after a refusal" test "$(received)" -eq 0

# The next Start asks again, the user agrees, and the reports give the exact centre pixel.
portal_state "$node" 0
press_space # Start
check "reports arrive" wait_for_reports 4
check "every report is the centre pixel $report" test "$(reports_since 0 | sort -u)" = "$report"
check "the portal was asked a third time" test "$(portal_dialogs)" -eq 3
shot "$work/on.png"
check "the swatch replaces the line" test "$(region "$work/on.png" $swatch)" != "$(region "$work/cancelled.png" $swatch)"
close_tintora

# A later run reuses the permission: reports without a dialog.
earlier=$(received)
start_tintora
press_space
check "reports arrive in a later run" wait_for_reports $((earlier + 4))
check "without asking again" test "$(portal_dialogs)" -eq 3
check "every report is still $report" test "$(reports_since "$earlier" | sort -u)" = "$report"

# The compositor's node goes away mid-run: the failure shows and the reports stop, then the next
# Start recovers without a dialog.
kill "$producer_pid"
stopped=
for _ in $(seq 20); do
    before=$(received)
    sleep 1
    [ "$(received)" -eq "$before" ] && { stopped=1; break; }
done
check "the reports stop when the stream ends" test -n "$stopped"
# It counts as ended once PipeWire tells that the node went away.
for _ in $(seq 150); do grep -q "screen sharing has ended" "$work/tintora.log" && break; sleep 0.1; done
shot "$work/ended.png"
check "a line says why where the swatch was" \
    test "$(region "$work/ended.png" $swatch)" != "$(region "$work/on.png" $swatch)"
stream_pattern
portal_state "$node" 0
press_space # Stop
press_space # Start
check "reports arrive again after the stream ended" wait_for_reports $((before + 4))
check "without asking again after the stream ended" test "$(portal_dialogs)" -eq 3
check "the reports are $report again" test "$(reports_since "$before" | sort -u)" = "$report"
close_tintora
echo "PASS"
