#!/usr/bin/env bash
# Runs a command under one desktop's own window manager on the current X display ($DISPLAY, with
# $XDG_RUNTIME_DIR private to it, as tests/support/with-xvfb.sh sets them), with a private session
# bus of its own.
#   with-window-manager.sh WM BUS_CONFIG [--] command [args...]
# WM is one of openbox, xfwm4 (Xfce), mutter (GNOME on X11) and kwin_x11 (KDE Plasma on X11).
# Exits 77 (the test's SKIP code) when the window manager or dbus-daemon is not installed.
#
# What each needs on a headless Xvfb, found by trying:
# - All of them start without a session bus, but mutter and KWin then try to start one of their own
#   (D-Bus autolaunch), which would outlive the test; the private bus has no services to activate,
#   so nothing else starts either.
# - mutter always composites, with OpenGL: Xvfb's GLX goes through Mesa's software rasteriser
#   (libgl1-mesa-dri). LIBGL_ALWAYS_SOFTWARE=1 keeps it there on a machine with a GPU. It wants
#   $XDG_RUNTIME_DIR; --sm-disable keeps it from looking for a session manager.
# - kwin_x11 composites with OpenGL too unless told otherwise; KWIN_COMPOSE=N spares the shared CPU
#   the software rendering, which the test does not need. QT_QPA_PLATFORM=xcb in case the caller's
#   environment chose another Qt platform. Without a decoration plugin (kwin-style-breeze) it draws
#   no title bar at all.
# - xfwm4 reads its settings from xfconfd over the session bus; the private bus offers none, so it
#   runs on its defaults. --compositor=off spares it the compositing it does not need here.
# - openbox needs nothing of the sort.
set -euo pipefail

wm=$1
bus_config=$2
shift 2
[ "${1:-}" = -- ] && shift

case $wm in
openbox) command=(openbox --sm-disable) ;;
xfwm4) command=(xfwm4 --compositor=off --sm-client-disable) ;;
mutter) command=(env LIBGL_ALWAYS_SOFTWARE=1 mutter --x11 --replace --sm-disable) ;;
kwin_x11) command=(env QT_QPA_PLATFORM=xcb KWIN_COMPOSE=N kwin_x11 --replace) ;;
*)
    echo "unknown window manager: $wm" >&2
    exit 2
    ;;
esac
for tool in "$wm" dbus-daemon xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/deps.sh installs it)"
        exit 77
    fi
done

workdir=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

# The session bus listens on a path, not an abstract socket, so that programs in other network
# namespaces reach it too.
dbus-daemon --config-file="$bus_config" --nofork --print-address=3 3>"$workdir/bus" 2>"$workdir/bus.log" &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$workdir/bus" ] && break
    sleep 0.05
done
if [ ! -s "$workdir/bus" ]; then
    echo "the session bus did not start:" >&2
    cat "$workdir/bus.log" >&2
    exit 1
fi
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$workdir/bus")
export DBUS_SESSION_BUS_ADDRESS

"${command[@]}" >"$workdir/wm.log" 2>&1 &
wm_pid=$!
pids+=("$wm_pid")
# The window manager is ready once it has claimed the screen and says which it is.
ready=0
for _ in $(seq 300); do
    if ! kill -0 "$wm_pid" 2>/dev/null; then
        break
    fi
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    if [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '"'; then
        ready=1
        break
    fi
    sleep 0.1
done
if [ "$ready" -ne 1 ]; then
    echo "$wm did not take over the screen:" >&2
    cat "$workdir/wm.log" >&2
    exit 1
fi
echo "window manager: $wm ($(xprop -id "$check" _NET_WM_NAME | sed 's/.* = //'))"

status=0
"$@" || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    echo "--- $wm's output:" >&2
    tail -n 40 "$workdir/wm.log" >&2
fi
exit $status
