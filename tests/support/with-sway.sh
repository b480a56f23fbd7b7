#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a command beside a private sway (headless backend, software rendering, XWayland on), as a real
# Wayland desktop. sway refuses to run as root, so it runs as an unprivileged user made for the tests.
#   with-sway.sh [--mode WxH] [--scale S] [--second-output] [--pattern TOOL] [--as-user] -- command [args...]
#     --mode WxH        the main output's mode in device pixels (1920x1080)
#     --scale S         the main output's scale (1)
#     --second-output   adds a 1280x720 output at 0,0 and moves the main one to 1280,200
#     --pattern TOOL    shows the coordinate pattern that TOOL writes as the main output's background
#     --as-user         runs the command as the test user too (otherwise as root, for namespaces)
# The command sees WAYLAND_DISPLAY, XDG_RUNTIME_DIR, DISPLAY (XWayland), SWAYSOCK,
# DBUS_SESSION_BUS_ADDRESS (the desktop's own session bus, on which no service can be started), and:
#   TINTORA_TEST_OUTPUT        the main output's name
#   TINTORA_TEST_SWAY_PID      sway's process
#   TINTORA_TEST_AS_USER       the command prefix that runs something as the test user
#   TINTORA_TEST_WORKDIR       a directory the test user can read and write
# Exits 77 (the test's SKIP code) when it cannot start such a desktop.
set -euo pipefail

skip() {
    echo "SKIP: $*"
    exit 77
}

mode=1920x1080
scale=1
second_output=
pattern_tool=
as_user=
while [ $# -gt 0 ]; do
    case $1 in
    --mode) mode=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --second-output) second_output=1; shift ;;
    --pattern) pattern_tool=$2; shift 2 ;;
    --as-user) as_user=1; shift ;;
    --) shift; break ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

user=tintora-sway
output=HEADLESS-1
[ "$(id -u)" -eq 0 ] || skip "sway runs as a user made for the tests, which needs root"
for tool in sway swaybg swaymsg Xwayland setpriv dbus-daemon; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/deps.sh --test installs it)"
done
# XWayland, run as the test user, makes its socket there; an X server started by root may have made
# the directory without the usual world-writable mode, and then XWayland never comes up.
if [ -d /tmp/.X11-unix ] && [ "$(stat -c %a /tmp/.X11-unix)" != 1777 ]; then
    echo "/tmp/.X11-unix has mode $(stat -c %a /tmp/.X11-unix), not 1777: XWayland cannot run as $user" >&2
    exit 1
fi
if ! id "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" 2>/dev/null ||
        id "$user" >/dev/null 2>&1 || skip "cannot create the test user $user"
fi
as_test_user=(setpriv --reuid="$user" --regid="$user" --clear-groups)

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=script-lib.sh
. "$here/script-lib.sh"
start_cleanup
chmod 755 "$work"

runtime=$work/run
home=$work/home
mkdir -m 700 "$runtime" "$home"
chown "$user:" "$runtime" "$home"

background="#204060 solid_color"
if [ -n "$pattern_tool" ]; then
    "$pattern_tool" "${mode%x*}" "${mode#*x}" "$work/pattern.png"
    chmod 644 "$work/pattern.png"
    background="$work/pattern.png stretch"
fi
cat >"$work/config" <<CONFIG
xwayland enable
output $output mode $mode scale $scale position 0 0 bg $background
default_border none
default_floating_border none
focus_follows_mouse no
exec echo "\$DISPLAY" >$runtime/display
CONFIG

env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS=1 "${as_test_user[@]}" sway -c "$work/config" \
    >"$work/sway.log" 2>&1 &
sway_pid=$!
pids+=("$sway_pid")
for _ in $(seq 100); do
    [ -s "$runtime/display" ] && break
    kill -0 "$sway_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$runtime/display" ]; then
    cat "$work/sway.log" >&2
    skip "sway did not start"
fi
socket=
for candidate in "$runtime"/wayland-*; do
    [ -S "$candidate" ] && socket=${candidate##*/} && break
done
export XDG_RUNTIME_DIR=$runtime HOME=$home WAYLAND_DISPLAY=$socket
DISPLAY=$(cat "$runtime/display")
SWAYSOCK=$(echo "$runtime"/sway-ipc.*.sock)
export DISPLAY SWAYSOCK
swaymsg() { "${as_test_user[@]}" env SWAYSOCK="$SWAYSOCK" swaymsg "$@" >/dev/null; }

if [ -n "$second_output" ]; then
    swaymsg create_output
    swaymsg output HEADLESS-2 mode 1280x720 position 0 0 bg '#808080' solid_color
    swaymsg output "$output" position 1280 200
fi
# The background is drawn by a client of its own; wait until sway has it.
for _ in $(seq 50); do
    pgrep -u "$user" -x swaybg >/dev/null && break
    sleep 0.1
done
sleep 0.5

# The desktop's session bus, as the test user's: a desktop always has one, but this one has no services,
# so nothing the machine has installed (a portal, a screensaver, the session's services) is started on
# it. What a test needs there it starts itself.
"${as_test_user[@]}" dbus-daemon --config-file="$here/../keepawake/private-bus.conf" \
    --address="unix:path=$runtime/bus" --nofork --print-address=3 3>"$work/bus.address" 2>"$work/bus.log" &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/bus.address" ] && break
    sleep 0.05
done
[ -s "$work/bus.address" ] || { echo "the session bus did not start: $(cat "$work/bus.log")" >&2; exit 1; }
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus.address")
export DBUS_SESSION_BUS_ADDRESS

export TINTORA_TEST_MODE=$mode TINTORA_TEST_OUTPUT=$output TINTORA_TEST_SWAY_PID=$sway_pid TINTORA_TEST_WORKDIR=$home
export TINTORA_TEST_AS_USER="${as_test_user[*]}"
status=0
if [ -n "$as_user" ]; then
    "${as_test_user[@]}" "$@" || status=$?
else
    "$@" || status=$?
fi
exit $status
