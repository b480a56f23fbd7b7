#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks with hardening-check (Debian package devscripts) that each program given was built with the
# defences of a hardened Debian package: position independent, stack protector, fortified libc calls,
# full RELRO and immediate binding (BIND_NOW). Prints hardening-check's whole report for each program.
# A program that makes no libc call the compiler could fortify is reported "unknown" for fortification;
# that is accepted and said so, since there is nothing to protect.
#   check-hardening.sh PROGRAM...
set -uo pipefail

if ! command -v hardening-check >/dev/null; then
    echo "SKIP: hardening-check is needed (Debian package devscripts)"
    exit 77
fi

failed=0
for program in "$@"; do
    report=$(hardening-check "$program" 2>&1)
    echo "$report"
    # check LABEL: the line "LABEL: yes..." must be there
    check() {
        local answer
        answer=$(sed -n "s/^ *$1: //p" <<<"$report")
        case $answer in
        yes*) ;;
        "unknown, no protectable libc functions used"*)
            if [ "$1" = "Fortify Source functions" ]; then
                echo "NOTE: $program calls no libc function that fortification protects"
            else
                echo "FAIL: $program: $1: $answer"
                failed=1
            fi
            ;;
        *)
            echo "FAIL: $program: $1: ${answer:-not reported}"
            failed=1
            ;;
        esac
    }
    check "Position Independent Executable"
    check "Stack protected"
    check "Fortify Source functions"
    check "Read-only relocations"
    check "Immediate binding"
done
[ "$failed" -eq 0 ] && echo PASS
exit "$failed"
