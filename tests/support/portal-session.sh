# shellcheck shell=bash disable=SC2154,SC2034 # $work and $pids come from start_cleanup; the sourcing script reads $node and the pids
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the portal backend's end-to-end test and benchmark: a private desktop session in which
# Tintora reads the screen through the desktop portal. A real PipeWire daemon with WirePlumber under
# a private runtime directory, a private session bus, and two stand-ins: the portal
# (tests/portal/screencast_portal_mock.py, because GNOME's and KDE's need a person to click "Share" and
# the wlroots one cannot cast without DMA-BUF on a machine without a GPU) and the compositor's
# screen-cast node (tintora_test_pattern_producer, streaming the coordinate pattern).
# Needs start_cleanup's $work and $pids.

# PYTHON3 BUS_CONFIG PORTAL_MOCK; exports what Tintora needs to find them. Returns 1 with a message
# when a part does not start.
start_portal_session() {
    local python=$1 bus_config=$2 mock=$3
    # Everything started later shares these: PipeWire's socket, Tintora's settings, the session bus.
    # The bus listens on a path, which a sender's network namespace reaches too (an abstract socket it
    # would not).
    export XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
    mkdir -p "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    unset PIPEWIRE_REMOTE
    dbus-daemon --config-file="$bus_config" --address="unix:path=$work/bus" --nofork --print-address=3 \
        3>"$work/bus.address" 2>/dev/null &
    pids+=($!)
    wait_for_file "$work/bus.address" || { echo "the session bus did not start" >&2; return 1; }
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus.address")
    export DBUS_SESSION_BUS_ADDRESS

    pipewire 2>"$work/pipewire.log" &
    pipewire_pid=$!
    pids+=("$pipewire_pid")
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
    [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] || { echo "pipewire did not start" >&2; return 1; }
    wireplumber 2>"$work/wireplumber.log" &
    wireplumber_pid=$!
    pids+=("$wireplumber_pid")

    portal_state 0 0
    "$python" "$mock" "$work/portal.json" >"$work/portal.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do grep -q ready "$work/portal.log" && return 0; sleep 0.1; done
    echo "the mock portal did not start" >&2
    return 1
}

wait_for_file() { # path: until it has content, 10 s at most
    for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done
    return 1
}

# What the mock portal does on the next Start: stream this node, and answer this (0 granted,
# 1 cancelled, 2 failed, or '"close"': the session closed instead of an answer).
portal_state() { # node answer
    printf '{"node": %s, "answer": %s}\n' "$1" "$2" >"$work/portal.json"
}

# How many dialogs the mock portal would have shown.
portal_dialogs() {
    if [ -f "$work/portal.json.dialogs" ]; then wc -l <"$work/portal.json.dialogs"; else echo 0; fi
}

# PRODUCER FORMAT WIDTH HEIGHT [--timer]; sets producer_pid and node.
start_producer() {
    rm -f "$work/producer.out"
    "$@" >"$work/producer.out" 2>>"$work/producer.log" &
    producer_pid=$!
    pids+=("$producer_pid")
    wait_for_file "$work/producer.out" || { echo "the pattern producer did not start" >&2; return 1; }
    node=$(head -n1 "$work/producer.out")
}
