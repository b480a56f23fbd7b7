# shellcheck shell=bash disable=SC2154 # $work comes from start_cleanup
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the forwarding tests after tests/support/script-lib.sh: the namespaces, with the receiver's
# own name resolution in /etc/netns, a failure that shows what the peers logged, and waits for their
# sockets. Processes start straight from $tx and $rx, never through a function, so that $! is their
# own pid (ip netns exec replaces itself with the command) and signals reach them.

# TOOL...: skips the test (77) unless every tool is there, then enters the namespaces.
forward_test_setup() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is needed (scripts/deps.sh --test installs it); nothing was sent"
            exit 77
        fi
    done
    enter_namespaces || exit $?
    start_cleanup
    tx=(ip netns exec "$NETNS_TX")
    rx=(ip netns exec "$NETNS_RX")
}

# shellcheck disable=SC2317 # called by the exit trap
after_cleanup() { rm -rf "/etc/netns/$NETNS_RX"; }

fail() {
    echo "FAIL: $*"
    local f
    for f in "$work"/*; do
        [ -f "$f" ] || continue
        echo "--- $(basename "$f")"
        tail -c 6000 "$f" | cat -v
    done
    exit 1
}

wait_for() { # wait_for DESCRIPTION COMMAND...: up to 10 s
    local what=$1
    shift
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.05
    done
    fail "timed out waiting for $what"
}
tx_listening_tcp() { [ "$("${tx[@]}" ss -Hltn "sport = :$1" | wc -l)" -ge 1 ]; }
tx_listening_udp() { [ "$("${tx[@]}" ss -Hlun "sport = :$1" | wc -l)" -ge 1 ]; }
rx_listening_udp() { [ "$("${rx[@]}" ss -Hlun "sport = :$1" | wc -l)" -ge 1 ]; }
