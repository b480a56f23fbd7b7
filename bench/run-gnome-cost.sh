#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Cost of a sample through the desktop portal on the real GNOME stack (tests/gnome/gnome-session.sh:
# mutter 43 headless with Xwayland, the desktop portal with GNOME's backend, PipeWire, WirePlumber):
# the CPU time of the sampler, of the compositor (mutter and Xwayland) and of PipeWire with
# WirePlumber, per sample, in four cases:
#   plain client   tintora_bench_portal_cost, which only holds the stream and samples it, on a still screen
#   on             Tintora, its window on the shared monitor (its wheel redraws with each sample)
#   off            Tintora, its window on a second monitor that is not shared
#   still          Tintora, its window unmapped: nothing on any monitor redraws
# The shared monitor shows a full-screen window of one colour; the share dialog is accepted through
# AT-SPI (tests/gnome/gnome_helper.py). Also asks mutter's screen-cast node what sizes it offers and
# whether it takes a stream smaller than the monitor (tintora_bench_stream_size).
#   bench/run-gnome-cost.sh [SECONDS] [ROUNDS]      (defaults: 20 s, 3 rounds)
# Needs root: everything runs inside a private pair of network namespaces made here (nothing is sent
# outside them) and a private mount namespace.
# Build first: cmake --preset default && cmake --build --preset default
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../tests/support
gnome=$here/../tests/gnome
build=${TINTORA_BUILD:-$here/../build/default}
python=/usr/bin/python3
colour=51,102,204
app_id=io.github.tintora.Tintora

# shellcheck source=../tests/support/script-lib.sh
. "$support/script-lib.sh"

if [ "${1:-}" != --inside ]; then
    for program in "$build/bin/tintora" "$build/bin/tintora-listen" "$build/bench/tintora_bench_portal_cost" \
        "$build/bench/tintora_bench_stream_size"; do
        [ -x "$program" ] || { echo "build the default preset first ($program is missing)" >&2; exit 1; }
    done
    enter_namespaces || exit $?
    status=0
    unshare --mount --propagation private "$0" --inside "$@" || status=$?
    exit "$status"
fi
shift
seconds=${1:-20}
rounds=${2:-3}
start_cleanup
# shellcheck source=../tests/gnome/gnome-session.sh
. "$gnome/gnome-session.sh"
# A second monitor right of the first, for Tintora's window off the shared one.
start_gnome_session yes --virtual-monitor 1920x1080 >/dev/null
xwayland_pid=$(pgrep -P "$mutter_pid" -x Xwayland)

mkfifo "$work/colour.fifo"
GDK_BACKEND=wayland "$python" "$gnome/gnome_helper.py" colour "$work/colour.fifo" "$colour" >"$work/colour.log" 2>&1 &
pids+=($!)
"$python" "$gnome/gnome_helper.py" share-watcher "$work/dialogs.log" >"$work/watcher.log" 2>&1 &
pids+=($!)
sleep 2

ticks() { # pid... -> their CPU time in clock ticks
    local pid total=0
    for pid in "$@"; do
        read -r -a stat <"/proc/$pid/stat"
        total=$((total + stat[13] + stat[14]))
    done
    echo "$total"
}
hz=$(getconf CLK_TCK)
row() { # label samples sampler0 sampler1 compositor0 compositor1 pipewire0 pipewire1
    awk -v l="$1" -v n="$2" -v s="$(($4 - $3))" -v c="$(($6 - $5))" -v p="$(($8 - $7))" -v hz="$hz" 'BEGIN {
        f = 1e6 / hz / n
        printf "| %s | %.0f µs | %.0f µs | %.0f µs | %.0f µs |\n", l, (s + c + p) * f, s * f, c * f, p * f }'
}

# The plain client: its own table, as the bench program prints it (node = mutter).
echo "Plain portal client on a still screen, medians of $rounds rounds of $seconds s (node = mutter):"
echo
ip netns exec "$NETNS_TX" "$build/bench/tintora_bench_portal_cost" --seconds "$seconds" --rounds "$rounds" \
    --pipewire "$pipewire_pid" --wireplumber "$wireplumber_pid" --node "$mutter_pid" --label "1920x1080" --header
echo

# What mutter's node offers, and whether it takes a smaller stream, while a client holds a stream.
ip netns exec "$NETNS_TX" "$build/bench/tintora_bench_portal_cost" --seconds 60 --rounds 1 \
    --pipewire "$pipewire_pid" --wireplumber "$wireplumber_pid" --node "$mutter_pid" >/dev/null 2>&1 &
holder=$!
pids+=("$holder")
node=
for _ in $(seq 100); do
    node=$(pw-dump 2>/dev/null | "$python" -c '
import json, sys
for o in json.load(sys.stdin):
    p = o.get("info", {}).get("props", {})
    if o.get("type") == "PipeWire:Interface:Node" and p.get("media.class") in ("Video/Source", "Stream/Output/Video") \
            and "tintora" not in p.get("node.name", "").lower():
        print(o["id"]); break') || true
    [ -n "$node" ] && break
    sleep 0.2
done
echo "mutter's screen-cast node $node offers:"
pw-dump "$node" 2>/dev/null | "$python" -c '
import json, sys
for o in json.load(sys.stdin):
    p = o.get("info", {}).get("props", {})
    print("    node", o["id"], p.get("node.name"), p.get("media.class"))
    for f in o.get("info", {}).get("params", {}).get("EnumFormat", []):
        print("    size", f.get("size"), "framerate", f.get("framerate"), "format", f.get("format"))' || true
echo
"$build/bench/tintora_bench_stream_size" "$node" 64x36 1920x1080 | sed 's/^/    /'
echo
"$build/bench/tintora_bench_stream_size" "$node" 64x36 640x360 | sed 's/^/    /'
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
echo

# Tintora, in its three cases.
mkdir "$work/bin"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/caffeinate"
chmod +x "$work/bin/caffeinate"
ip netns exec "$NETNS_RX" "$build/bin/tintora-listen" --json >"$work/rx.log" 2>/dev/null &
pids+=($!)
ip netns exec "$NETNS_TX" env PATH="$work/bin:$PATH" TINTORA_CAPTURE=portal QT_QPA_PLATFORM=xcb \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$build/bin/tintora" >"$work/tintora.log" 2>&1 &
tintora_pid=$!
pids+=("$tintora_pid")
wid=$(wait_for_tintora_window "$tintora_pid")
move_window "$wid" 20 20
"$python" "$gnome/gnome_helper.py" press "$app_id" Start
for _ in $(seq 200); do [ "$(wc -l <"$work/rx.log")" -ge 16 ] && break; sleep 0.1; done
echo "Tintora (on Xwayland), $rounds rounds of $seconds s each; reported colour: $(tail -n 5 "$work/rx.log" |
    "$python" -c 'import json, sys; print(*sorted({"%d,%d,%d" % (r["red"], r["green"], r["blue"]) for r in map(json.loads, sys.stdin)}))')"
echo "(load average: $(cut -d' ' -f1-3 /proc/loadavg))"
echo
echo "| case | total per sample | Tintora | mutter + Xwayland | PipeWire + WirePlumber |"
echo "|---|---|---|---|---|"
measure() { # label
    local round r0 s0 c0 p0
    for round in $(seq "$rounds"); do
        sleep 2
        r0=$(wc -l <"$work/rx.log")
        s0=$(ticks "$tintora_pid") c0=$(ticks "$mutter_pid" "$xwayland_pid") p0=$(ticks "$pipewire_pid" "$wireplumber_pid")
        sleep "$seconds"
        # Two reports a sample.
        row "$1 ($round)" $((($(wc -l <"$work/rx.log") - r0) / 2)) "$s0" "$(ticks "$tintora_pid")" \
            "$c0" "$(ticks "$mutter_pid" "$xwayland_pid")" "$p0" "$(ticks "$pipewire_pid" "$wireplumber_pid")"
    done
}
measure "on the shared monitor"
move_window "$wid" 2400 300
measure "on the other monitor"
move_window "$wid" 20 20
xdotool windowunmap --sync "$wid"
measure "unmapped: still screen"
