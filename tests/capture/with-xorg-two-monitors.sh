#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a command on a private X server with two monitors side by side, the main (primary) one NOT at
# the root's origin: a 1024x768 monitor at 0,0 and the main 800x600 monitor at 1024,100.
# Xvfb cannot do this (its Xinerama heads all sit at 0,0 and it ignores RandR monitors), so this uses
# Xorg with the dummy video driver, whose RandR outputs can be placed freely.
#   with-xorg-two-monitors.sh command [args...]
# Exits 77 (the test's SKIP code) when it cannot start such a server.
set -euo pipefail

skip() {
    echo "SKIP: $*"
    exit 77
}

[ "$(id -u)" -eq 0 ] || skip "Xorg with the dummy driver needs root here"
command -v Xorg >/dev/null || skip "Xorg is not installed (scripts/deps.sh --test installs xserver-xorg-core)"
command -v xrandr >/dev/null || skip "xrandr is not installed (scripts/deps.sh --test installs x11-xserver-utils)"
[ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
    skip "the dummy video driver is not installed (scripts/deps.sh --test installs xserver-xorg-video-dummy)"

workdir=$(mktemp -d)
xorg_pid=
cleanup() {
    [ -n "$xorg_pid" ] && kill "$xorg_pid" 2>/dev/null && wait "$xorg_pid" 2>/dev/null
    rm -rf "$workdir"
}
trap cleanup EXIT

# No input devices and no VT switching: the server is only a frame buffer with RandR outputs.
cat >"$workdir/xorg.conf" <<'CONF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0 - 1000.0
    VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 2048 1024
    EndSubSection
EndSection
CONF

Xorg -config "$workdir/xorg.conf" -noreset -nolisten tcp -novtswitch -sharevts \
    -logfile "$workdir/xorg.log" -displayfd 3 3>"$workdir/display" >"$workdir/xorg.out" 2>&1 &
xorg_pid=$!
for _ in $(seq 200); do
    [ -s "$workdir/display" ] && break
    kill -0 "$xorg_pid" 2>/dev/null || break
    sleep 0.05
done
if [ ! -s "$workdir/display" ]; then
    cat "$workdir/xorg.out" >&2
    skip "Xorg with the dummy driver did not start"
fi
DISPLAY=":$(head -n1 "$workdir/display")"
export DISPLAY
export XDG_RUNTIME_DIR="$workdir"

# The second output has no modes of its own until it is given one.
xrandr --newmode 800x600_main 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
xrandr --addmode DUMMY1 800x600_main
xrandr --output DUMMY0 --mode 1024x768 --pos 0x0 \
    --output DUMMY1 --mode 800x600_main --pos 1024x100 --primary
if ! xrandr --listmonitors | grep -q '^ 0: +\*DUMMY1 800/[0-9]*x600/[0-9]*+1024+100'; then
    xrandr --listmonitors >&2
    skip "could not place the main monitor at 1024,100"
fi

"$@"
