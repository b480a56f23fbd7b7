#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Quick start: installs what is missing of the default tier of scripts/deps.sh (which also holds the
# libraries tintora-listen and the tests link), builds Tintora and its keep-awake helper, and starts it
# on this desktop.
# On a machine without a display it runs a self-contained demonstration instead: a virtual display
# showing a slowly changing colour, Tintora switched on there, and the reports it sends printed by a
# receiver. In the demonstration everything that is sent stays inside two private network
# namespaces, which need root.
set -euo pipefail
cd "$(dirname "$0")/.."

tintora=build/default/bin/tintora
# What the user runs: Tintora and its keep-awake helper, not the tests; the demonstration adds the
# receiver that prints the reports.
programs=(tintora caffeinate)
demo_programs=("${programs[@]}" tintora-listen)
listen=build/default/bin/tintora-listen
demo_seconds=${TINTORA_DEMO_SECONDS:-20}
demo_colours=('#ff8000' '#2060ff' '#20c040' '#ffffff' '#000000' '#c02080')
colour_seconds=2

demo_inside() {
    # shellcheck source=lib/common.sh
    . scripts/lib/common.sh
    enter_namespaces || exit 1
    start_cleanup

    # The receiver, in the other namespace: prints every report as it arrives, and a summary at the end.
    ip netns exec "$NETNS_RX" "$listen" &
    pids+=($!)

    # The screen: its background slowly goes through a few colours.
    (
        while true; do
            for colour in "${demo_colours[@]}"; do
                xsetroot -solid "$colour"
                sleep "$colour_seconds"
            done
        done
    ) &
    pids+=($!)

    # Its window's place on the virtual display is not the user's to remember.
    ip netns exec "$NETNS_TX" env XDG_CONFIG_HOME="$work/config" "$tintora" &
    local tintora_pid=$! wid
    pids+=("$tintora_pid")
    wid=$(wait_for_window "$tintora_pid" "$(build_app_id build/default)") || exit 1
    # Out of the way of the screen's centre, which is what it samples; then switched on.
    move_window "$wid" 20 20 || exit 1
    xdotool windowactivate --sync "$wid"
    xdotool key space
    echo "Tintora is on; the screen's colour changes every ${colour_seconds} s. Reports for ${demo_seconds} s:"
    sleep "$demo_seconds"
    xdotool key ctrl+q || true
    echo "Demonstration over."
}

if [ "${1:-}" = --demo-inside ]; then
    demo_inside
    exit 0
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    # The default tier: building and running Tintora, with tintora-listen's and the tests' libraries.
    scripts/deps.sh
    scripts/build.sh default "${programs[@]}"
    echo "Starting Tintora. Press Start to broadcast the colour at the centre of your screen to UDP port 8345"
    echo "on your local network; close the window or press Ctrl+Q to quit."
    exec "$tintora"
fi

echo "No display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so this is a self-contained demonstration"
echo "instead: a virtual display showing a slowly changing colour, Tintora switched on there, and the reports"
echo "printed as a receiver gets them. Nothing is sent to a real network: Tintora and the receiver run in two"
echo "private network namespaces joined only to each other."
if [ "$(id -u)" -ne 0 ]; then
    echo "The demonstration needs root to create those network namespaces, and this is not root." >&2
    echo "Run it again as root (sudo scripts/run.sh), or run scripts/run.sh on a desktop. Nothing was started." >&2
    exit 1
fi
echo "Besides what Tintora needs, the demonstration needs a virtual X server, a window manager, X tools and"
echo "iproute2: scripts/deps.sh --demo installs those that are missing."
scripts/deps.sh --demo
scripts/build.sh default "${demo_programs[@]}"
exec scripts/lib/with-xvfb.sh --wm -- "$0" --demo-inside
