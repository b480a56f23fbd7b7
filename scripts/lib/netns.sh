# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by test and benchmark scripts: two private network namespaces joined by a veth pair.
# Nothing that can send a datagram may run outside them.
#
#   netns_setup            creates $NETNS_TX (10.77.0.1/24, default route on the veth)
#                          and $NETNS_RX (10.77.0.2/24); returns 77 when it cannot
#   netns_teardown         ends what still runs in them and removes both
#
# The sender's broadcast address is $NETNS_BROADCAST.

NETNS_TX_ADDR=10.77.0.1
NETNS_RX_ADDR=10.77.0.2
NETNS_BROADCAST=10.77.0.255
NETNS_PREFIX=24

netns_setup() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: network namespaces need root; nothing was sent"
        return 77
    fi
    if ! command -v ip >/dev/null; then
        echo "SKIP: iproute2 is not installed; nothing was sent"
        return 77
    fi
    local tag="$$-$RANDOM"
    NETNS_TX="tintora-tx-$tag"
    NETNS_RX="tintora-rx-$tag"
    local vtx="vt$RANDOM" vrx="vr$RANDOM"
    if ! { ip netns add "$NETNS_TX" && ip netns add "$NETNS_RX" &&
        ip link add "$vtx" netns "$NETNS_TX" type veth peer name "$vrx" netns "$NETNS_RX" &&
        ip -n "$NETNS_TX" addr add "$NETNS_TX_ADDR/$NETNS_PREFIX" brd + dev "$vtx" &&
        ip -n "$NETNS_RX" addr add "$NETNS_RX_ADDR/$NETNS_PREFIX" brd + dev "$vrx" &&
        ip -n "$NETNS_TX" link set lo up && ip -n "$NETNS_RX" link set lo up &&
        ip -n "$NETNS_TX" link set "$vtx" up && ip -n "$NETNS_RX" link set "$vrx" up &&
        ip -n "$NETNS_TX" route add default dev "$vtx" &&
        ip -n "$NETNS_RX" route add default dev "$vrx"; }; then
        netns_teardown
        echo "SKIP: could not create network namespaces; nothing was sent"
        return 77
    fi
    NETNS_TX_DEV=$vtx
    NETNS_RX_DEV=$vrx
    export NETNS_TX NETNS_RX NETNS_TX_DEV NETNS_RX_DEV NETNS_TX_ADDR NETNS_RX_ADDR NETNS_BROADCAST
}

netns_teardown() {
    # Whatever still runs inside (a sender a failed test left behind) ends with its namespace.
    local ns pid
    for ns in "${NETNS_TX:-}" "${NETNS_RX:-}"; do
        [ -n "$ns" ] || continue
        for pid in $(ip netns pids "$ns" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null || true; done
        ip netns del "$ns" 2>/dev/null || true
    done
    return 0
}
