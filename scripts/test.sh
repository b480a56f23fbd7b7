#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs everything that is missing (every tier of scripts/deps.sh), then builds and runs the whole
# test suite twice:
# in the normal build and in the AddressSanitizer + UndefinedBehaviorSanitizer build.
# Tests that need network namespaces need root; without it they are skipped and say so (under CI a
# skipped test fails the run: see scripts/ctest.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --all

status=0
for preset in default asan; do
    echo "=== build and test: $preset"
    scripts/build.sh "$preset"
    scripts/ctest.sh "$preset" || status=1
done
exit $status
