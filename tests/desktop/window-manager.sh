# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the desktop's end-to-end tests: one desktop's own window manager on the current X display
# ($DISPLAY, with $XDG_RUNTIME_DIR private to it, as scripts/lib/with-xvfb.sh sets them), with a
# private session bus of its own. Uses the sourcing script's $work directory and pids array (whatever
# is started there is ended with the script) and fail from e2e-lib.sh.
#
#   window_manager_missing WM              the name of a program WM needs that is not installed
#   start_window_manager WM BUS_CONFIG     starts the bus and WM, and returns once WM has the screen
#   window_manager_log                     what the window manager has said so far
#
# WM is one of openbox, xfwm4 (Xfce), mutter (GNOME on X11) and kwin_x11 (KDE Plasma on X11).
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

window_manager_command() { # WM -> the command line, one word a line
    case $1 in
    openbox) printf '%s\n' openbox --sm-disable ;;
    xfwm4) printf '%s\n' xfwm4 --compositor=off --sm-client-disable ;;
    mutter) printf '%s\n' env LIBGL_ALWAYS_SOFTWARE=1 mutter --x11 --replace --sm-disable ;;
    kwin_x11) printf '%s\n' env QT_QPA_PLATFORM=xcb KWIN_COMPOSE=N kwin_x11 --replace ;;
    *) return 1 ;;
    esac
}

window_manager_missing() {
    local tool
    for tool in "$1" dbus-daemon xprop; do
        command -v "$tool" >/dev/null || { echo "$tool"; return 0; }
    done
    return 1
}

# shellcheck disable=SC2154 # $work belongs to the sourcing script
start_window_manager() {
    local wm=$1 bus_config=$2 command wm_pid check=
    mapfile -t command < <(window_manager_command "$wm") || true
    [ ${#command[@]} -gt 0 ] || fail "unknown window manager: $wm"

    # The bus listens on a path, not an abstract socket, so that programs in other network
    # namespaces reach it too.
    dbus-daemon --config-file="$bus_config" --nofork --print-address=3 3>"$work/session-bus" \
        2>"$work/session-bus.log" &
    pids+=($!)
    for _ in $(seq 100); do
        [ -s "$work/session-bus" ] && break
        sleep 0.05
    done
    [ -s "$work/session-bus" ] || fail "the session bus did not start: $(cat "$work/session-bus.log")"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/session-bus")
    export DBUS_SESSION_BUS_ADDRESS

    "${command[@]}" >"$work/window-manager.log" 2>&1 &
    wm_pid=$!
    pids+=("$wm_pid")
    # Ready once it has claimed the screen and says which it is.
    for _ in $(seq 300); do
        kill -0 "$wm_pid" 2>/dev/null || break
        check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
        [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '"' && break
        check=
        sleep 0.1
    done
    [ -n "$check" ] || fail "$wm did not take over the screen: $(window_manager_log)"
    echo "window manager: $wm ($(xprop -id "$check" _NET_WM_NAME | sed 's/.* = //'))"
}

window_manager_log() {
    tail -n 40 "$work/window-manager.log" 2>/dev/null || true
}
