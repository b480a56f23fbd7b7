#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Measures the cost of one screencopy sample (sampling process plus compositor CPU) on a headless sway
# at two output sizes and prints a Markdown table.
#   bench/run-screencopy-cost.sh [samples] [rounds]
# Needs root: sway runs as a user made for the tests, and the benchmark runs inside a private pair of
# network namespaces made here (it sends nothing, but nothing of Tintora's runs outside them).
# Build first: cmake --preset default && cmake --build --preset default
set -euo pipefail
cd "$(dirname "$0")/.."
samples=${1:-60}
rounds=${2:-5}
bench=${TINTORA_BENCH:-build/default/bench/tintora_bench_screencopy_cost}
[ -x "$bench" ] || { echo "build the default preset first ($bench is missing)" >&2; exit 1; }
bench=$(realpath "$bench")

# shellcheck source=../tests/support/script-lib.sh
. tests/support/script-lib.sh
enter_namespaces || exit $?

header=--header
for size in 1920x1080 3840x2160; do
    # shellcheck disable=SC2016 # expanded by the inner shell, where with-sway.sh has set them
    tests/support/with-sway.sh --mode "$size" -- \
        sh -c 'ip netns exec "$0" $TINTORA_TEST_AS_USER env QT_QPA_PLATFORM=wayland "$1" --samples "$2" --rounds "$3" $4' \
        "$NETNS_TX" "$bench" "$samples" "$rounds" "$header"
    header=
done
