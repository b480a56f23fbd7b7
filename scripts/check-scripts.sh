#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails when shellcheck finds anything in a committed shell script; sourced files are followed
# relative to the script that sources them, or else to the top of the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.sh' .ci/run)
shellcheck --external-sources --source-path=SCRIPTDIR --source-path=. "${files[@]}"
echo "shellcheck: ${#files[@]} scripts clean"
