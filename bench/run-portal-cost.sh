#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Cost of a sample through the desktop portal's screen cast, at 1920x1080 and 3840x2160, and side by
# side in the same run the screencopy backend on a headless sway with an output of the same size.
#   bench/run-portal-cost.sh [SECONDS] [ROUNDS]      (defaults: 10 s, 3 rounds)
# The portal's figures are the sampling process plus PipeWire's daemon and WirePlumber plus the
# screen-cast node, at eight samples a second over SECONDS; the node is the tests' pattern producer,
# which, as a compositor does over a screen that keeps changing, copies a whole frame into the stream
# eight times a second (its --timer mode).
# Needs root: sway runs as a user made for the tests, and everything runs inside a private pair of
# network namespaces made here (nothing is sent).
# Build first: cmake --preset default && cmake --build --preset default
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../tests/support
build=${TINTORA_BUILD:-$here/../build/default}
portal_bench=$build/bench/tintora_bench_portal_cost
producer=$build/tests/portal/tintora_test_pattern_producer
mock=$here/../tests/portal/screencast_portal_mock.py
bus_config=$here/../tests/keepawake/private-bus.conf

# shellcheck source=../tests/support/script-lib.sh
. "$support/script-lib.sh"

if [ "${1:-}" = --portal ]; then
    # One size through the portal, in its own private session.
    size=$2 seconds=$3 rounds=$4 header=$5
    start_cleanup
    # shellcheck source=../tests/support/portal-session.sh
    . "$support/portal-session.sh"
    start_portal_session /usr/bin/python3 "$bus_config" "$mock"
    # A frame every tick, as a screen that keeps changing gives: the cost of the flow, not of its absence.
    start_producer "$producer" BGRx "${size%x*}" "${size#*x}" --timer
    portal_state "$node" 0
    ip netns exec "$NETNS_TX" "$portal_bench" --seconds "$seconds" --rounds "$rounds" --pipewire "$pipewire_pid" \
        --wireplumber "$wireplumber_pid" --node "$producer_pid" --label "$size" ${header:+"$header"}
    exit 0
fi

seconds=${1:-10}
rounds=${2:-3}
for program in "$portal_bench" "$producer" "$build/bench/tintora_bench_screencopy_cost"; do
    [ -x "$program" ] || { echo "build the default preset first ($program is missing)" >&2; exit 1; }
done
enter_namespaces || exit $?
portal=$(mktemp) screencopy=$(mktemp)
header=--header
for size in 1920x1080 3840x2160; do
    "$0" --portal "$size" "$seconds" "$rounds" "$header" >>"$portal"
    # The same number of samples through screencopy, back to back.
    # shellcheck disable=SC2016 # expanded by the inner shell, where with-sway.sh has set them
    "$support/with-sway.sh" --mode "$size" -- \
        sh -c 'ip netns exec "$0" $TINTORA_TEST_AS_USER env QT_QPA_PLATFORM=wayland "$1" --samples "$2" --rounds "$3" $4' \
        "$NETNS_TX" "$build/bench/tintora_bench_screencopy_cost" $((seconds * 8)) "$rounds" "$header" >>"$screencopy"
    header=
done
echo "Through the portal: medians of $rounds rounds of $seconds s at 8 samples a second (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
echo
cat "$portal"
echo
echo "Through screencopy, same run: medians of $rounds rounds of $((seconds * 8)) samples"
echo
cat "$screencopy"
rm -f "$portal" "$screencopy"
