#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Measures the cost of one sample at several screen sizes and prints a Markdown table.
#   bench/run-sample-cost.sh [rounds]
# Needs root: the benchmark sends real colour reports, so it runs inside a private pair of network
# namespaces made here (and removed afterwards), each size on its own private Xvfb.
# Build first: cmake --preset default && cmake --build --preset default
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-400}
bench=${TINTORA_BENCH:-build/default/bench/tintora_bench_sample_cost}
[ -x "$bench" ] || { echo "build the default preset first ($bench is missing)" >&2; exit 1; }

. scripts/lib/netns.sh
netns_setup || exit $?
trap netns_teardown EXIT

header=--header
for size in 1366x768 1920x1080 3840x2160 7680x4320; do
    ip netns exec "$NETNS_TX" scripts/lib/with-xvfb.sh --screen "$size" -- \
        env QT_QPA_PLATFORM=xcb "$bench" --rounds "$rounds" $header
    header=
done
