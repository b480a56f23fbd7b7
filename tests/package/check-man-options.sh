#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every option a program's --help lists is in its manual page, with the same value name.
#   check-man-options.sh PROGRAM PAGE.scd [PROGRAM PAGE.scd]...
# Reads the scdoc source, where options are written bold (*--port*) and values underlined (_PORT_):
# "-p, --port <PORT>" in the help needs *-p*, *--port* and "*--port* _PORT_" in the page, and a
# positional "group" or "[GROUP]" needs _GROUP_.
# The programs run as help-lib.sh runs them: exits 77 (skipped) where it cannot.
set -euo pipefail

if [ $# -eq 0 ] || [ $(($# % 2)) -ne 0 ]; then
    echo "usage: $0 PROGRAM PAGE.scd [PROGRAM PAGE.scd]..." >&2
    exit 2
fi

# shellcheck source=help-lib.sh
. "$(dirname "$0")/help-lib.sh"

status=0
missing() { # page what
    echo "FAIL: $1 lacks $2"
    status=1
}

while [ $# -gt 0 ]; do
    program=$1 page=$2
    shift 2
    name=$(basename "$program")
    help=$(run_help "$program") || {
        echo "FAIL: $name --help exited with status $?"
        status=1
        continue
    }
    checked=0
    section=
    while IFS= read -r line; do
        case $line in
        Options:) section=options; continue ;;
        Arguments:) section=arguments; continue ;;
        '') section=; continue ;;
        esac
        # An entry starts two spaces in; its description, and any wrapped line of it, further right.
        [[ $line =~ ^\ \ ([^ ].*) ]] || continue
        entry=${BASH_REMATCH[1]%%  *}
        if [ "$section" = options ]; then
            value=
            if [[ $entry =~ \<([^>]+)\>$ ]]; then
                value=${BASH_REMATCH[1]}
                entry=${entry% <*}
            fi
            IFS=', ' read -r -a flags <<<"$entry"
            for flag in "${flags[@]}"; do
                [ -n "$flag" ] || continue
                checked=$((checked + 1))
                grep -qF -- "*$flag*" "$page" || missing "$page" "$flag (written *$flag*)"
            done
            if [ -n "$value" ]; then
                long=${flags[${#flags[@]} - 1]}
                grep -qF -- "*$long* _${value}_" "$page" || missing "$page" "\"*$long* _${value}_\""
            fi
        elif [ "$section" = arguments ]; then
            argument=${entry#[}
            argument=${argument%]}
            argument=${argument^^} # the help prints the name, the page the value: GROUP
            checked=$((checked + 1))
            grep -qF -- "_${argument}_" "$page" || missing "$page" "the argument $entry (written _${argument}_)"
        fi
    done <<<"$help"
    if [ "$checked" -eq 0 ]; then
        echo "FAIL: no options found in $name --help"
        status=1
    else
        echo "$name: $checked options and arguments of --help looked up in $(basename "$page")"
    fi
done
exit $status
