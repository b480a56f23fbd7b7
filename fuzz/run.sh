#!/usr/bin/env bash
# Builds the libFuzzer target for tintora-listen's datagram handling with clang in build/fuzz and runs
# it for a bounded time, starting from the seeds in fuzz/corpus/. Exits non-zero on a crash or a broken
# invariant; the input that caused it is left in build/fuzz/artifacts/.
#
# usage: fuzz/run.sh [SECONDS]        (default 60, or $FUZZ_SECONDS)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-${FUZZ_SECONDS:-60}}
build=build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTINTORA_FUZZ=ON >/dev/null
cmake --build "$build" --target tintora-listen-fuzz

# New inputs go to a scratch directory; the committed seeds are only read.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/artifacts"
# A smaller quarantine than AddressSanitizer's 256 MB keeps the run's memory modest on a shared machine.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32}
"$build/bin/tintora-listen-fuzz" \
    -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -dict=fuzz/listen.dict -artifact_prefix="$build/artifacts/" \
    "$scratch" fuzz/corpus
