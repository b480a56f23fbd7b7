#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The whole application from the outside: the real binary on a virtual X server with one desktop's
# real window manager, sending inside a private network namespace to a receiver in another one.
#   TINTORA_TEST_APP_ID=ID window-e2e.sh TINTORA DESKTOPPROBE TINTORA-LISTEN [WM [BUS_CONFIG]]
# TINTORA may be the build tree's or an installed one.
# WM is openbox (the default), xfwm4, mutter or kwin_x11; it runs with a private session bus made
# from BUS_CONFIG (see window-manager.sh).
# Exits 77 (skipped) without root, Xvfb or the window manager; nothing is sent then.
# shellcheck disable=SC2086 # the regions ("x y w h") are split into words on purpose
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=e2e-lib.sh
. "$here/e2e-lib.sh"

if [ "${1:-}" != --inside ]; then
    run_inside_and_exit --screen 1280x1024 -- "$0" --inside "$1" "$2" "$3" "${4:-openbox}" \
        "${5:-$here/../keepawake/private-bus.conf}"
fi
shift
tintora=$1
probe=$2
listen=$3
wm=$4
bus_config=$5

# shellcheck source=window-manager.sh
. "$here/window-manager.sh"
if missing=$(window_manager_missing "$wm"); then
    echo "SKIP: $missing is not installed (scripts/deps.sh --test installs it)"
    exit 77
fi

# On failure, what the window manager said.
before_cleanup() {
    if [ "$cleanup_status" -ne 0 ]; then
        echo "--- $wm said:" >&2
        window_manager_log >&2
    fi
}
start_cleanup

start_window_manager "$wm" "$bus_config"

pattern='#ff8000'
report='255,128,0'
content_w=216
content_h=246

# A stand-in keep-awake tool that records how it was started; it comes first on the PATH.
mkdir "$work/bin"
cat >"$work/bin/caffeinate" <<STUB
#!/bin/sh
echo "\$*" >>"\$TINTORA_TEST_CAFFEINATE_LOG"
STUB
chmod +x "$work/bin/caffeinate"

start_tintora() { # caffeinate log file; sets tintora_pid and wid
    ip netns exec "$NETNS_TX" env PATH="$work/bin:$PATH" XDG_CONFIG_HOME="$work/config" TINTORA_TEST_CAFFEINATE_LOG="$1" \
        "$tintora" &
    tintora_pid=$!
    pids+=("$tintora_pid")
    wid=$(wait_for_tintora_window "$tintora_pid")
    sleep 0.5
}

shot() { "$probe" shot "$1"; }
region() { "$probe" region "$@"; }
received() { grep -c -v '^listening$' "$work/rx.log" || true; }

# The test pattern beneath Tintora and the receiver in the other namespace.
"$probe" pattern "$pattern" &
pids+=($!)
pattern_wid=$(wait_for_probe_window "$!")
ip netns exec "$NETNS_RX" "$probe" receive 8345 >"$work/rx.log" &
pids+=($!)
# Tintora's own listener beside it, as a user would check the reports.
# Its log says when each report arrived, for a failure of the tick count.
ip netns exec "$NETNS_RX" env QT_LOGGING_RULES=tintora.listen.debug=true "$listen" --json >"$work/listen.json" \
    2>"$work/listen.log" &
listen_pid=$!
pids+=("$listen_pid")
for _ in $(seq 50); do grep -q listening "$work/rx.log" 2>/dev/null && break; sleep 0.1; done
for _ in $(seq 50); do ss -Hnlu -N "$NETNS_RX" 'sport = 8345' | grep -c . | grep -q 2 && break; sleep 0.1; done

start_tintora "$work/caffeinate-1.log"

# Minimise is one of the Motif functions the window leaves out, but some window managers offer it on
# every window they manage, whatever the hints ask for (a title-bar button, so it is named here).
case $wm in
openbox | kwin_x11) policy_actions=(MINIMIZE) ;;
*) policy_actions=() ;;
esac

# The window as the window manager sees it: decorated, with a title bar, fixed in size, above
# others, in the taskbar, and offering to be moved and closed but not minimised, maximised or resized.
# Only the actions the window's hints decide are checked: full screen, shading, sticking and the like
# are each window manager's own to offer (openbox, xfwm4 and KWin 6 offer full screen on every
# ordinary window, KWin 5 did not), and no hint of the window can take them away.
for _ in $(seq 50); do
    xprop -id "$wid" _NET_FRAME_EXTENTS | grep -q ' = ' && break
    sleep 0.1
done
props=$(xprop -id "$wid" _NET_WM_NAME WM_NORMAL_HINTS _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_ALLOWED_ACTIONS \
    _NET_FRAME_EXTENTS _MOTIF_WM_HINTS)
check 'title is "Tintora"' grep -q '_NET_WM_NAME(UTF8_STRING) = "Tintora"' <<<"$props"
check "an ordinary application window" grep -q '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL$' <<<"$props"
# Motif hints: functions and decorations given; functions move and close; decorations border and title.
check "offers to be moved and closed only" grep -q '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0xa, 0x0, 0x0$' <<<"$props"
min=$(sed -n 's/.*program specified minimum size: //p' <<<"$props")
max=$(sed -n 's/.*program specified maximum size: //p' <<<"$props")
check "fixed size ($min)" test -n "$min" -a "$min" = "$max"
check "content ${content_w} wide" test "${min%% by *}" = "$content_w"
menubar_h=$((${min##* by } - content_h))
check "menu bar above the content (${menubar_h} high)" test "$menubar_h" -gt 0
# left, right, top, bottom
read -r frame_l frame_r frame_t frame_b <<<"$(sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p' <<<"$props" | tr -d ,)"
check "a title bar above the window (frame $frame_l,$frame_r,$frame_t,$frame_b)" \
    test "${frame_t:-0}" -ge 10 -a "${frame_t:-0}" -gt "${frame_b:-0}"
actions=$(sed -n 's/^_NET_WM_ALLOWED_ACTIONS(ATOM) = //p' <<<"$props" | tr -d , | tr ' ' '\n' | sed 's/^_NET_WM_ACTION_//')
echo "allowed actions: $(paste -sd ' ' <<<"$actions")"
for action in CLOSE MOVE; do
    check "$action action offered" grep -q -x "$action" <<<"$actions"
done
for action in MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
    if [[ " ${policy_actions[*]} " == *" $action "* ]]; then
        echo "ok: $action left to $wm's own policy"
        continue
    fi
    check "no $action action" bash -c "! grep -q -x $action <<<'$actions'"
done
check "_NET_WM_STATE_ABOVE" grep -q _NET_WM_STATE_ABOVE <<<"$props"
check "listed in the taskbar" bash -c "! grep -q _NET_WM_STATE_SKIP_TASKBAR <<<'$props'"
# Desktops match the window to its desktop entry by the application id, and show its icon.
check "window class is the application id" \
    bash -c "xprop -id $wid WM_CLASS | grep -q '\"$TINTORA_TEST_APP_ID\"\$'"
check "window has an icon" bash -c "xprop -id $wid _NET_WM_ICON | grep -q 'Icon ('"

geometry() { # window -> "x y w h" of its content
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width/{w=$NF} /Height/{h=$NF} END{print x, y, w, h}'
}
read -r x y w h <<<"$(geometry "$wid")"
check "centred on the screen (at $x,$y)" test $((2 * x + w - 1280)) -ge -2 -a $((2 * x + w - 1280)) -le 2 \
    -a $((2 * y + h - 1024)) -ge -2 -a $((2 * y + h - 1024)) -le 2

# The user drags the window by its title bar off the centre, so that the pattern is what gets sampled.
drag_by_title_bar "$x" "$y" "$w" "$frame_t" 40 60
xdotool mousemove --sync 1200 1000
for _ in $(seq 30); do
    read -r x y w h <<<"$(geometry "$wid")"
    [ "$x,$y" = 40,60 ] && break
    sleep 0.1
done
check "dragged by its title bar (now at $x,$y)" test "$x,$y" = 40,60
cy=$((y + menubar_h))
button="$((x + 68)) $((cy + 12)) 80 20"
wheel="$((x + 156)) $((cy + 16)) 16 16"
swatch_inside="$((x + 13)) $((cy + 126)) 190 106"
swatch_top="$((x + 12)) $((cy + 125)) 192 1"
swatch_left="$((x + 12)) $((cy + 125)) 1 108"
values="$((x + 90)) $((cy + 57)) 55 60"

# Stays in front while another window is active and raised.
xdotool windowactivate --sync "$pattern_wid"
sleep 0.3
check "another window is active" test "$(xdotool getactivewindow)" = "$pattern_wid"
check "still _NET_WM_STATE_ABOVE" bash -c "xprop -id $wid _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x' | while read -r id; do printf '%d\n' "$id"; done)
check "stacked above the active window" test "$(grep -n -x "$wid" <<<"$stacking" | cut -d: -f1)" -gt \
    "$(grep -n -x "$pattern_wid" <<<"$stacking" | cut -d: -f1)"
shot "$work/front.png"
check "visible in front of the active window" test "$(region "$work/front.png" $button)" != "$pattern"

# Before any press: nothing sent, no busy indicator, no swatch.
xdotool windowactivate --sync "$wid"
sleep 1.2
shot "$work/idle.png"
check "nothing sent before the first press" test "$(received)" -eq 0
background=$(region "$work/idle.png" $wheel)
check "busy indicator hidden before the first press" test "${background:0:1}" = '#'
check "swatch hidden before the first press" test "$(region "$work/idle.png" $swatch_inside)" = "$background"
start_caption=$(region "$work/idle.png" $button)
idle_values=$(region "$work/idle.png" $values)

# Start from the keyboard: the button has the focus.
xdotool key space
sleep 1.5
shot "$work/running-1.png"
# A later frame of the wheel. Taking a shot can itself last most of a second on a busy machine, and
# the wheel turns once a second, so the pauses between tries differ.
for pause in 0.3 0.45 0.6; do
    sleep "$pause"
    shot "$work/running-2.png"
    [ "$(region "$work/running-1.png" $wheel)" != "$(region "$work/running-2.png" $wheel)" ] && break
done
check "caption changed" test "$(region "$work/running-1.png" $button)" != "$start_caption"
check "busy indicator shown" test "$(region "$work/running-1.png" $wheel)" != "$background"
check "busy indicator spins" test "$(region "$work/running-1.png" $wheel)" != "$(region "$work/running-2.png" $wheel)"
check "swatch shows exactly the sampled colour" test "$(region "$work/running-1.png" $swatch_inside)" = "$pattern"
check "swatch has a black border (top)" test "$(region "$work/running-1.png" $swatch_top)" = '#000000'
check "swatch has a black border (left)" test "$(region "$work/running-1.png" $swatch_left)" = '#000000'
check "value labels changed" test "$(region "$work/running-1.png" $values)" != "$idle_values"
running_values=$(region "$work/running-1.png" $values)

# Stop with a click, then move the pointer away so that nothing is drawn hovered.
read -r bx by _ _ <<<"$button"
xdotool mousemove --sync $((bx + 40)) $((by + 10)) click 1
xdotool mousemove --sync 1200 1000
sleep 0.5
sent=$(received)
sleep 1
check "sending stopped after the second press ($sent datagrams)" test "$(received)" -eq "$sent"
check "at least two ticks were reported" test "$sent" -ge 4
check "two datagrams per tick" test $((sent % 2)) -eq 0
check "every datagram is the report from port 8345 to the broadcast address" \
    test "$(grep -v '^listening$' "$work/rx.log" | sort -u)" = "$NETNS_TX_ADDR 8345 $NETNS_BROADCAST $report"
kill -INT "$listen_pid"
if ! wait "$listen_pid"; then
    grep -v 'arrived at' "$work/listen.log" >&2 || true
    fail "tintora-listen did not end cleanly"
fi
listened=$(grep -c '"blue":0,"from":"'"$NETNS_TX_ADDR"'","green":128,"port":8345,"red":255,' "$work/listen.json" || true)
check "tintora-listen got every report ($listened)" test "$listened" -eq "$sent"
if ! grep -q '"malformed":0,"reports":'"$sent"',.*"ticks":'"$((sent / 2))" "$work/listen.json"; then
    echo "--- tintora-listen's summary and arrivals:" >&2
    tail -n1 "$work/listen.json" >&2
    grep 'arrived at' "$work/listen.log" >&2 || true
    fail "tintora-listen saw one tick per pair"
fi
echo "ok: tintora-listen saw one tick per pair"
shot "$work/stopped.png"
check 'caption back to "Start"' test "$(region "$work/stopped.png" $button)" = "$start_caption"
check "busy indicator hidden again" test "$(region "$work/stopped.png" $wheel)" = "$background"
check "swatch keeps the last sample" test "$(region "$work/stopped.png" $swatch_inside)" = "$pattern"
check "value labels keep the last sample" test "$(region "$work/stopped.png" $values)" = "$running_values"

# Closing through the window manager ends Tintora with status 0.
"$probe" close "$wid"
wait_exit "$tintora_pid"
check "closing the window ends Tintora with status 0 (got $exit_status)" test "$exit_status" -eq 0
check 'keep-awake started once with "-dismu -t 3600"' test "$(cat "$work/caffeinate-1.log")" = "-dismu -t 3600"

# And so does the quit shortcut.
start_tintora "$work/caffeinate-2.log"
xdotool windowactivate --sync "$wid"
# The window may be gone before the keys are released.
xdotool key ctrl+q || true
wait_exit "$tintora_pid"
check "the quit shortcut ends Tintora with status 0 (got $exit_status)" test "$exit_status" -eq 0
check "keep-awake started once in the second run" test "$(cat "$work/caffeinate-2.log")" = "-dismu -t 3600"
echo "PASS"
