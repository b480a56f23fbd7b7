#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails when a file of the checkout does not say under which licence it is and whose it is, or when a
# licence it names has no text in LICENSES/: `reuse lint`. A file carries that in its own header, or,
# where its format has no room for a comment, in .reuse/dep5.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v reuse >/dev/null || {
    echo "reuse is not installed: scripts/deps.sh --test installs it (Debian package reuse)" >&2
    exit 1
}
# reuse asks git which files are the project's; without git it would check build/ and every other
# ignored file too.
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
    echo "git cannot read this checkout (git is missing, or the repository of this worktree is out of" \
        "reach), and reuse needs it to leave build/ and the other ignored files out" >&2
    exit 1
}
reuse lint
