#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the libFuzzer targets of tintora-listen with clang in build/fuzz and runs each for a bounded
# time: its datagram handling, starting from the seeds in fuzz/corpus/, and its --forward URL parser,
# from fuzz/corpus-forward/. Exits non-zero on a crash or a broken invariant; the input that caused it
# is left in build/fuzz/artifacts/.
#
# usage: fuzz/run.sh [SECONDS]        (each target; default 60, or $FUZZ_SECONDS)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-${FUZZ_SECONDS:-60}}
build=build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTINTORA_FUZZ=ON >/dev/null
cmake --build "$build" --target tintora-listen-fuzz tintora-forward-fuzz

# New inputs go to scratch directories; the committed seeds are only read.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/listen" "$scratch/forward"
mkdir -p "$build/artifacts"
# A smaller quarantine than AddressSanitizer's 256 MB keeps the run's memory modest on a shared machine.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32}
"$build/bin/tintora-listen-fuzz" \
    -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -dict=fuzz/listen.dict -artifact_prefix="$build/artifacts/" \
    "$scratch/listen" fuzz/corpus
"$build/bin/tintora-forward-fuzz" \
    -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -dict=fuzz/forward.dict -artifact_prefix="$build/artifacts/" \
    "$scratch/forward" fuzz/corpus-forward
