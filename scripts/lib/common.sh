# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the user's demonstration (scripts/run.sh) and, through tests/support/script-lib.sh, by the
# test and benchmark scripts: started processes and a scratch directory cleaned up on exit, private
# network namespaces, and finding and moving a window.

common_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Makes a scratch directory ($work) and an empty list of started processes ($pids, add with
# pids+=($!)); on exit every one of them is killed and the directory removed. A script may define
# before_cleanup and after_cleanup for steps of its own around that; $cleanup_status holds the
# script's exit status then.
start_cleanup() {
    work=$(mktemp -d)
    pids=()
    cleanup_started=1
    exit_steps_owner=$BASHPID
    trap run_exit_steps EXIT
}

run_cleanup() { # the script's exit status
    # The script's exit status, for the steps around the cleanup.
    # shellcheck disable=SC2034 # read by before_cleanup and after_cleanup
    cleanup_status=$1
    # A failing step must not end the cleanup early (errexit applies in the trap too).
    if declare -F before_cleanup >/dev/null; then before_cleanup || true; fi
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    # Each by its pid: a bare wait inside an exit trap confuses bash's job table for the command
    # substitutions that follow it.
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
    if declare -F after_cleanup >/dev/null; then after_cleanup || true; fi
}

# Private network namespaces for everything that sends ($NETNS_TX, $NETNS_RX), torn down on exit
# after the processes of start_cleanup, in whichever order the two were called.
# Returns 77 (skip) when they cannot be made.
enter_namespaces() {
    # shellcheck source=netns.sh
    . "$common_lib_dir/netns.sh"
    netns_setup || return $?
    namespaces_entered=1
    exit_steps_owner=$BASHPID
    trap run_exit_steps EXIT
}

# The one exit trap of a script: its processes and scratch directory, then the namespaces they ran in.
run_exit_steps() {
    local status=$?
    # Subshells (a "( ... ) &" loop, a command substitution) inherit the trap: only the script cleans up.
    [ "$BASHPID" = "$exit_steps_owner" ] || return 0
    trap - EXIT
    if [ -n "${cleanup_started:-}" ]; then run_cleanup "$status"; fi
    if [ -n "${namespaces_entered:-}" ]; then netns_teardown; fi
}

# The visible windows of class CLASS (the second string of WM_CLASS), of process PID only when given,
# as the process itself set them. A window's title does not tell whose it is: mutter 48 draws title
# bars in a client of its own (mutter-x11-frames), whose frame windows carry the title too.
windows_of_class() { # class [pid] -> window ids, one a line
    local pid=()
    [ -z "${2:-}" ] || pid=(--pid "$2")
    # The pattern comes last: xdotool reads no options after it.
    xdotool search --all --onlyvisible "${pid[@]}" --class "^${1//./\\.}\$" 2>/dev/null || true
}

# Waits for process PID, or one it started (a function run in the background is a subshell of the
# script), to show its window of class CLASS; a heavy window manager on a busy machine may take 20 s.
wait_for_window() { # pid class -> window id
    local id='' pid
    for _ in $(seq 200); do
        for pid in $(process_tree "$1"); do
            id=$(windows_of_class "$2" "$pid" | head -n1)
            [ -n "$id" ] && break 2
        done
        sleep 0.1
    done
    [ -n "$id" ] || { echo "process $1 showed no window of class $2" >&2; return 1; }
    echo "$id"
}

process_tree() { # pid -> it and every process below it, one a line
    local child
    echo "$1"
    for child in $(pgrep -P "$1"); do process_tree "$child"; done
}

# The application id a build of Tintora was configured with, which is also its window class.
build_app_id() { # build directory
    sed -n 's/^#define TINTORA_APP_ID "\(.*\)"$/\1/p' "$1/src/config/tintora-config.h"
}

# Moves a window so that its frame's top left corner is at X,Y, as a pager does: with the
# _NET_MOVERESIZE_WINDOW client message (wmctrl -e), which the window managers honour; mutter 48
# ignores the position in a ConfigureRequest from another client, which is all xdotool windowmove
# sends. Without a window manager wmctrl moves the window itself. Returns once the window is there,
# or fails after 10 s.
move_window() { # window x y
    local left top want at=
    wmctrl -i -r "$1" -e "1,$2,$3,-1,-1"
    for _ in $(seq 100); do
        # The frame's left and top edges (none without a window manager), then the content's place.
        read -r left _ top _ <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
            sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p' | tr -d ,)"
        want="$(($2 + ${left:-0})),$(($3 + ${top:-0}))"
        at=$(xwininfo -id "$1" 2>/dev/null |
            awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x "," y}')
        [ "$at" = "$want" ] && return 0
        sleep 0.1
    done
    echo "window $1 did not move to $2,$3 (its content is at $at, not $want)" >&2
    return 1
}
