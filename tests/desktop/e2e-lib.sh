# shellcheck shell=bash disable=SC2034 # exit_status is read by the scripts that source this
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

wait_exit() { # pid of a child; sets exit_status, failing after 10 s
    exit_status=0
    wait_for_exit "$1" 10 || exit_status=$?
    [ "$exit_status" -ne 124 ] || fail "Tintora did not end"
}
