#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The desktop entry and the AppStream data through the validators that distributions use.
#   validate-data.sh DESKTOP_FILE METAINFO...
# AppStream data must pass without errors, warnings or infos (pedantic hints aside). Exits 77
# (skipped) when a validator is not installed.
set -euo pipefail

for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/deps.sh --test installs it)"
        exit 77
    fi
done

desktop=$1
shift
status=0
# desktop-file-validate exits 0 on hints too; only a silent run is clean.
out=$(desktop-file-validate "$desktop" 2>&1) || status=1
if [ -n "$out" ]; then
    echo "$out"
    status=1
fi
echo "desktop-file-validate $desktop: $([ $status -eq 0 ] && echo clean || echo FAILED)"
for metainfo in "$@"; do
    if appstreamcli validate --no-net --strict "$metainfo"; then
        echo "appstreamcli validate $metainfo: clean"
    else
        status=1
    fi
done
exit $status
