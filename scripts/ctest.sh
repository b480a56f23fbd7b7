#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the tests of one preset and lists every test that did not run, with its reason.
#   scripts/ctest.sh [PRESET] [CTEST-ARGUMENTS...]
# Under CI (CI=true, or TINTORA_FAIL_ON_SKIP=1, which .ci/run sets) a skipped test fails the run:
# CI runs as root with every package installed, so a skip there is a check that never ran.
# Elsewhere a skip (no root, a missing tool) only gets listed.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
[ $# -gt 0 ] && shift

strict=0
if [ "${CI:-}" = true ] || [ "${TINTORA_FAIL_ON_SKIP:-0}" = 1 ]; then
    strict=1
fi

results=$(mktemp --suffix=.xml)
trap 'rm -f "$results"' EXIT

status=0
ctest --preset "$preset" --output-junit "$results" "$@" || status=$?

if ! skipped=$(scripts/skipped-tests.py "$results"); then
    echo "the test results could not be read, so skipped tests cannot be ruled out" >&2
    exit 1
fi
if [ -n "$skipped" ]; then
    if [ "$strict" -eq 1 ]; then
        echo "FAILED: tests were skipped in a CI run ($preset), where every test must run:" >&2
        status=1
    else
        echo "Skipped in this run ($preset); under CI these would fail the run:" >&2
    fi
    while IFS= read -r line; do
        printf '    %s\n' "$line"
    done <<<"$skipped" >&2
fi
exit "$status"
