# shellcheck shell=bash disable=SC2034 # exit_status is read by the scripts that source this
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the end-to-end tests of the application: reporting and waiting on X windows and processes.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

check() { # description, then a command that must succeed
    local what=$1
    shift
    "$@" || fail "$what"
    echo "ok: $what"
}

# shellcheck source=../support/script-lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/script-lib.sh"

# Waits for a window of desktopprobe, process PID: its class is the program's name, Qt's default.
wait_for_probe_window() { # pid -> window id
    wait_for_window "$1" desktopprobe
}

wait_exit() { # pid of a child; sets exit_status, failing after 10 s
    exit_status=0
    wait_for_exit "$1" 10 || exit_status=$?
    [ "$exit_status" -ne 124 ] || fail "Tintora did not end"
}

# Drags a window by the middle of its title bar, as a user does, in small steps so that every window
# manager follows, until its content's top left corner is at TO_X,TO_Y.
drag_by_title_bar() { # content x y width, title bar height, to_x to_y
    local x=$1 y=$2 w=$3 title=$4 to_x=$5 to_y=$6
    local drag_x=$((x + w / 2)) drag_y=$((y - title / 2)) step
    xdotool mousemove --sync "$drag_x" "$drag_y" mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --sync $((drag_x + (to_x - x) * step / 8)) $((drag_y + (to_y - y) * step / 8))
        sleep 0.05
    done
    xdotool mouseup 1
}
