# shellcheck shell=bash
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

wait_for_window() { # name pattern -> window id; a heavy window manager on a busy machine may take 20 s
    local id=
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || fail "no window named $1 appeared"
    echo "$id"
}

wait_exit() { # pid of a child; sets exit_status, failing after 10 s
    local pid=$1
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "Tintora did not end"
    exit_status=0
    wait "$pid" || exit_status=$?
}
