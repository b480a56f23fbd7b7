# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the checks that read a program's --help. --help is answered before any display or socket
# is opened; the program still runs without a display, as over ssh, and in a network namespace of its
# own, empty, so that nothing could reach a network even if that changed. A check that cannot make such
# a namespace exits 77 (skipped).

isolated=()
if [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
    isolated=(unshare --net)
elif unshare --user --map-root-user --net true 2>/dev/null; then
    isolated=(unshare --user --map-root-user --net)
else
    echo "SKIP: cannot make a network namespace to run the programs in (needs root or user namespaces)"
    exit 77
fi

run_help() { # program
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${isolated[@]}" "$1" --help </dev/null
}
