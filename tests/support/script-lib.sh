# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the test and benchmark scripts: the pieces each of them needs, once. The ones the user's
# demonstration shares (cleanup on exit, network namespaces, finding and moving a window) are in
# scripts/lib/common.sh.

script_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/lib/common.sh
. "$script_lib_dir/../../scripts/lib/common.sh"

# The opening of every script that runs itself again inside: namespaces, then a virtual X server
# (with-xvfb.sh options, "--", the command). Returns the command's status.
in_namespaces_and_xvfb() {
    enter_namespaces || return $?
    local status=0
    "$common_lib_dir/with-xvfb.sh" "$@" || status=$?
    return $status
}

# The same, then exits with the command's status: the opening of a script that runs itself again
# inside, as in: [ "${1:-}" = --inside ] || run_inside_and_exit --wm -- "$0" --inside "$@"
run_inside_and_exit() {
    local status=0
    in_namespaces_and_xvfb "$@" || status=$?
    exit "$status"
}

# Stops the script unless the named programs are built (in $TINTORA_BUILD, or the default preset's).
require_build() { # program...
    local bin=${TINTORA_BUILD:-$script_lib_dir/../../build/default}/bin program
    for program in "$@"; do
        [ -x "$bin/$program" ] || { echo "build the default preset first" >&2; exit 1; }
    done
}

# Waits for Tintora, process PID, to show its window; its class is the application id, which a test is
# given (it may run an installed Tintora), else the one the build tree was configured with.
wait_for_tintora_window() { # pid -> window id
    wait_for_window "$1" "$(tintora_window_class)"
}
tintora_window_class() {
    if [ -n "${TINTORA_TEST_APP_ID:-}" ]; then
        echo "$TINTORA_TEST_APP_ID"
    else
        build_app_id "${TINTORA_BUILD:-$script_lib_dir/../../build/default}"
    fi
}

# Waits up to SECONDS for a child process to end by itself; returns its exit status, or 124 while it
# still runs.
wait_for_exit() { # pid seconds
    local pid=$1 status=0
    for _ in $(seq $(($2 * 20))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$pid" 2>/dev/null; then return 124; fi
    wait "$pid" || status=$?
    return "$status"
}
