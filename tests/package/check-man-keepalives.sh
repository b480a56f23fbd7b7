#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The targets that tintora-listen's --help says hear the colour again before their lights time out are
# the ones its manual page says so of. Both write it as one sentence, "<kinds> targets hear the colour
# again"; the kinds are the words of that sentence that name a --forward scheme of the help ("Art-Net"
# names artnet://), so a kind added to the listener is looked for without changing this check.
#   check-man-keepalives.sh PROGRAM PAGE.scd
# The program runs as help-lib.sh runs it: exits 77 (skipped) where it cannot.
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 PROGRAM PAGE.scd" >&2
    exit 2
fi
program=$1 page=$2

# shellcheck source=help-lib.sh
. "$(dirname "$0")/help-lib.sh"

help=$(run_help "$program") || {
    echo "FAIL: $(basename "$program") --help exited with status $?"
    exit 1
}
schemes=$(grep -oE '\b[a-z]+://' <<<"$help" | sed 's#://##' | sort -u)

# The schemes named in the sentences that end "targets hear the colour again", one a line.
keep_alive_kinds() { # < text
    tr -s '[:space:]' ' ' | { grep -oE '[^.:;]*targets hear the colour again' || true; } |
        tr -cs '[:alnum:]-' '\n' | tr -d '-' | tr '[:upper:]' '[:lower:]' |
        { grep -xF -f <(printf '%s\n' "$schemes") || true; } | sort -u
}
from_help=$(keep_alive_kinds <<<"$help")
from_page=$(keep_alive_kinds <"$page")

status=0
[ -n "$schemes" ] || { echo "FAIL: --help names no --forward scheme"; status=1; }
[ -n "$from_help" ] || { echo "FAIL: --help says of no target that it hears the colour again"; status=1; }
[ -n "$from_page" ] || { echo "FAIL: $(basename "$page") says of no target that it hears the colour again"; status=1; }
if [ "$from_help" != "$from_page" ]; then
    echo "FAIL: keep-alives for ${from_help//$'\n'/ } in --help, for ${from_page//$'\n'/ } in $(basename "$page")"
    status=1
fi
[ $status -ne 0 ] || echo "keep-alives for ${from_help//$'\n'/ } in --help and in $(basename "$page")"
exit $status
