#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The system calls of one sample: Tintora switched on over a still (or changing) screen (1920x1080 Xvfb
# with openbox) and the X server, counted by perf trace for SECONDS; prints, for each thread of each,
# every system call by name with its count per sample (reports received / 2).
#   bench/run-syscalls.sh [SECONDS] [still|changing]   (defaults: 10 s, still)
# perf trace counts from the kernel's tracepoints and hardly slows what it watches, so the order in which
# the X server's writes and Tintora's reads meet stays as it is untraced. Needs root and perf:
# everything that sends runs in a private pair of network namespaces made here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../tests/support

# shellcheck source=../tests/support/script-lib.sh
. "$support/script-lib.sh"

if [ "${1:-}" != --inside ]; then
    command -v perf >/dev/null || { echo "perf is not installed" >&2; exit 1; }
    require_build tintora
    run_inside_and_exit --screen 1920x1080 --wm -- "$0" --inside "${1:-10}" "${2:-still}"
fi
seconds=$2 screen=$3
# shellcheck source=common.sh
. "$here/common.sh"
[ -n "$xvfb_pid" ] || { echo "cannot find the X server's process" >&2; exit 1; }

switch_on_over_screen "$screen"
received_before=$(grep -c . "$work/rx.log" || true)
perf trace -s -o "$work/tintora.trace" -p "$tintora_pid" -- sleep "$seconds" 2>/dev/null &
tracer_tintora=$!
perf trace -s -o "$work/x.trace" -p "$xvfb_pid" -- sleep "$seconds" 2>/dev/null &
tracer_x=$!
wait "$tracer_tintora" "$tracer_x" || true
received=$(($(grep -c . "$work/rx.log" || true) - received_before))
samples=$((received / 2))
[ "$samples" -gt 0 ] || { echo "no reports arrived while tracing" >&2; exit 1; }

per_sample() { # perf trace's summary: each thread, then its system calls with their count per sample
    awk -v samples="$samples" '
        /events,/ { sub(/^ */, ""); sub(/,.*/, ""); print "  " $0; next }
        $2 ~ /^[0-9]+$/ && $1 ~ /^[a-z_0-9]+$/ { printf "    %6.2f  %s\n", $2 / samples, $1 }
    ' "$1"
}
echo "## $screen screen, $samples samples in $seconds s"
echo "## Tintora: system calls per sample"
per_sample "$work/tintora.trace"
echo "## X server: system calls per sample"
per_sample "$work/x.trace"
