#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The whole application on a Wayland desktop: the real binary beside a headless sway whose main output
# shows the coordinate pattern, sending inside a private network namespace to a receiver in another.
#   window-sway-e2e.sh [--exact-only] TINTORA DESKTOPPROBE PATTERN-TOOL REPORT [with-sway.sh options]
# REPORT is the report the centre of the pattern must give. The window runs on XWayland unless
# QT_QPA_PLATFORM says otherwise. With --exact-only only the reported pixel is checked.
# Exits 77 (skipped) without root, sway or its tools; nothing is sent then.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../support

# shellcheck source=e2e-lib.sh
. "$here/e2e-lib.sh"

exact_only=
if [ "${1:-}" = --exact-only ]; then
    exact_only=1
    shift
fi
if [ "${1:-}" != --inside ]; then
    tintora=$1 probe=$2 pattern_tool=$3 report=$4
    shift 4
    for tool in wtype xdotool grim python3; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh --test installs it)"; exit 77; }
    done
    enter_namespaces || exit $?
    status=0
    "$support/with-sway.sh" --pattern "$pattern_tool" "$@" -- \
        "$0" ${exact_only:+--exact-only} --inside "$tintora" "$probe" "$pattern_tool" "$report" || status=$?
    exit $status
fi
shift
tintora=$1 probe=$2 pattern_tool=$3 report=$4
read -r -a as_user <<<"$TINTORA_TEST_AS_USER"
platform=${QT_QPA_PLATFORM:-}

work=$TINTORA_TEST_WORKDIR/e2e
"${as_user[@]}" mkdir -p "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup EXIT

swaymsg() { "${as_user[@]}" env SWAYSOCK="$SWAYSOCK" swaymsg "$@"; }
# "x y w h" of the window with this title, as sway lays it out; "floating" or "tiled" after it, then
# "xwayland" or "xdg_shell".
window_rect() {
    swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node, floating):
    if node.get("name") == sys.argv[1] and node.get("pid"):
        r = node["rect"]
        print(r["x"], r["y"], r["width"], r["height"], "floating" if floating else "tiled", node.get("shell"))
        sys.exit(0)
    for child in node.get("nodes", []):
        walk(child, floating)
    for child in node.get("floating_nodes", []):
        walk(child, True)
walk(json.load(sys.stdin), False)
sys.exit(1)' "$1"
}
wait_for_sway_window() { # title
    for _ in $(seq 100); do
        window_rect "$1" >/dev/null && return 0
        sleep 0.1
    done
    fail "no window titled $1 appeared"
}
focus() {
    swaymsg "[title=\"^$1\$\"] focus" >/dev/null
    sleep 0.3
}
press_space() { # on the focused window
    if [ "$platform" = wayland ]; then
        # wtype's keyboard exists only while it runs: it waits first so that the window sees it.
        "${as_user[@]}" wtype -s 1000 -k space
    else
        "${as_user[@]}" xdotool key space
    fi
}
shot() { "${as_user[@]}" grim "$1"; }
region() { "$probe" region "$@"; }
received() { grep -c -v '^listening$' "$work/rx.log" || true; }
reports() { grep -v '^listening$' "$work/rx.log" | awk '{print $4}'; }

start_tintora() { # extra environment... [-- arguments...]
    local environment=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do environment+=("$1"); shift; done
    [ $# -eq 0 ] || shift
    ip netns exec "$NETNS_TX" "${as_user[@]}" env PATH="$work/bin:$PATH" "${environment[@]}" "$tintora" "$@" \
        >>"$work/tintora.log" 2>&1 &
    tintora_pid=$!
    pids+=("$tintora_pid")
    wait_for_sway_window Tintora
    # Out of the way of the sampled centre.
    swaymsg '[title="^Tintora$"] move position 0 0' >/dev/null
    sleep 0.5
    focus Tintora
}

# A stand-in keep-awake tool; it comes first on the PATH.
"${as_user[@]}" mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 0\n' | "${as_user[@]}" tee "$work/bin/caffeinate" >/dev/null
"${as_user[@]}" chmod +x "$work/bin/caffeinate"

ip netns exec "$NETNS_RX" env QT_QPA_PLATFORM=offscreen "$probe" receive 8345 >>"$work/rx.log" &
pids+=($!)
for _ in $(seq 50); do grep -q listening "$work/rx.log" 2>/dev/null && break; sleep 0.1; done

# The exact centre pixel of the pattern, through the compositor.
start_tintora
check "Tintora reads the screen through screencopy" grep -q "reading the screen with wlr-screencopy" "$work/tintora.log"
read -r x y w h kind shell <<<"$(window_rect Tintora)"
check "the window floats (it is $kind)" test "$kind" = floating
expected_shell=xwayland
[ "$platform" = wayland ] && expected_shell=xdg_shell
check "the window is a $expected_shell window (it is $shell)" test "$shell" = "$expected_shell"
check "the window is ${w}x${h}, 216 wide" test "$w" -eq 216
press_space
for _ in $(seq 50); do [ "$(received)" -ge 4 ] && break; sleep 0.1; done
check "reports arrive" test "$(received)" -ge 4
check "every report is the centre pixel $report" test "$(reports | sort -u)" = "$report"
check "from port 8345 to the broadcast address" \
    test "$(grep -v '^listening$' "$work/rx.log" | awk '{print $1, $2, $3}' | sort -u)" = "$NETNS_TX_ADDR 8345 $NETNS_BROADCAST"

if [ -z "$exact_only" ]; then
    # A new background reaches the reports.
    "$pattern_tool" "${TINTORA_TEST_MODE%x*}" "${TINTORA_TEST_MODE#*x}" "$work/inverted.png" inverted
    IFS=, read -r r g b <<<"$report"
    inverted="$((255 - r)),$((255 - g)),$((255 - b))"
    swaymsg output "$TINTORA_TEST_OUTPUT" bg "$work/inverted.png" stretch >/dev/null
    for _ in $(seq 50); do reports | tail -n1 | grep -qx "$inverted" && break; sleep 0.1; done
    check "the reports follow a new background ($inverted)" test "$(reports | tail -n1)" = "$inverted"

    # Above a tiled window that has the focus: the window stays visible, and the reports now give
    # that window's colour at the centre.
    "${as_user[@]}" env QT_QPA_PLATFORM=wayland "$probe" pattern '#ff8000' >"$work/pattern.log" 2>&1 &
    pids+=($!)
    wait_for_sway_window "Tintora test pattern"
    focus "Tintora test pattern"
    sleep 0.5
    read -r _ _ _ _ kind _ <<<"$(window_rect "Tintora test pattern")"
    check "the other window is tiled" test "$kind" = tiled
    shot "$work/above.png"
    read -r x y w h _ _ <<<"$(window_rect Tintora)"
    content_top=$((y + h - 246))
    check "Tintora shows above the focused tiled window" test "$(region "$work/above.png" "$x" "$content_top" "$w" 246)" != '#ff8000'
    for _ in $(seq 50); do reports | tail -n1 | grep -qx '255,128,0' && break; sleep 0.1; done
    check "the reports give the tiled window's colour" test "$(reports | tail -n1)" = '255,128,0'
fi

# One instance per session: a second start hands over to the running one on the session bus and ends.
status=0
timeout 15 ip netns exec "$NETNS_TX" "${as_user[@]}" env PATH="$work/bin:$PATH" "$tintora" >>"$work/tintora.log" 2>&1 ||
    status=$?
check "a second start ends with status 0 (got $status)" test "$status" -eq 0
sleep 0.5
check "still one Tintora window" test "$(swaymsg -t get_tree | grep -c '"name": "Tintora"')" -eq 1
check "the first Tintora runs on" kill -0 "$tintora_pid"

# --screen names the second output (1280x720 at 0,0), given the pattern too: its centre 640,360
# exactly. (An output that goes away is tested on X11: sway 1.7 answers "output HEADLESS-2 disable"
# with success but keeps a headless output active, and "unplug" comes only with sway 1.8.)
if [ -n "$exact_only" ] && swaymsg -t get_outputs | grep -q '"name": "HEADLESS-2"'; then
    swaymsg '[title="^Tintora$"] kill' >/dev/null
    wait_exit "$tintora_pid"
    "$pattern_tool" 1280 720 "$work/second.png"
    swaymsg output HEADLESS-2 bg "$work/second.png" stretch >/dev/null
    start_tintora -- --start --screen HEADLESS-2
    sleep 0.5
    : >"$work/rx.log"
    for _ in $(seq 50); do [ "$(received)" -ge 4 ] && break; sleep 0.1; done
    check "--screen HEADLESS-2 gives its centre exactly (640,360)" test "$(reports | sort -u)" = 128,104,18
fi

# Closing through the compositor ends Tintora with status 0.
swaymsg '[title="^Tintora$"] kill' >/dev/null
wait_exit "$tintora_pid"
check "closing the window ends Tintora with status 0 (got $exit_status)" test "$exit_status" -eq 0

if [ -z "$exact_only" ]; then
    # A backend that cannot work here: the window says so, nothing is sent, nothing crashes.
    : >"$work/rx.log"
    start_tintora TINTORA_CAPTURE=portal
    read -r x y w h _ _ <<<"$(window_rect Tintora)"
    content_top=$((y + h - 246))
    swatch=("$((x + 13))" "$((content_top + 126))" 190 106)
    shot "$work/idle.png"
    press_space
    for _ in $(seq 30); do grep -q "cannot sample the screen" "$work/tintora.log" && break; sleep 0.1; done
    check "sampling was switched on" grep -q "cannot sample the screen" "$work/tintora.log"
    sleep 1
    shot "$work/failing.png"
    check "nothing is sent while the screen cannot be read" test "$(received)" -eq 0
    check "Tintora is still running" kill -0 "$tintora_pid"
    check "a line says why where the swatch would be" \
        test "$(region "$work/failing.png" "${swatch[@]}")" != "$(region "$work/idle.png" "${swatch[@]}")"
    # A build with the portal backend finds out on Start that no portal answers.
    check "the reason is logged" grep -Eq "no way to read the screen here|screen sharing through the portal failed" \
        "$work/tintora.log"
    swaymsg '[title="^Tintora$"] kill' >/dev/null
    wait_exit "$tintora_pid"
    check "closing it still ends Tintora with status 0 (got $exit_status)" test "$exit_status" -eq 0
fi
echo "PASS"
