#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What tintora-listen --forward costs: the latency it adds between a report coming in and the forwarded
# packet going out, and its CPU time, forwarding to six targets at once (WLED realtime, DDP, MQTT to a
# real mosquitto broker, Hue Entertainment over DTLS to the forwarding test's stand-ins for a bridge,
# sACN by multicast over two universes, Art-Net over two port-addresses) at
# Tintora's rate of 16 datagrams a second, each tick a new colour.
#   bench/run-forward.sh [SECONDS]      (default: 60)
# Latency: kernel timestamps of both packets on tintora-listen's veth (forwardlatency.py), median and
# 99th percentile per target. CPU: two tintora-listen side by side on the same port in the same window,
# one plain and one forwarding; utime+stime over the window (cpuwindow.py).
# Needs root: the test sender, tintora-listen and the receivers run in a private pair of network
# namespaces made here, and the reports never leave them.
# The colour list is made with $(...) and split into one argument per report on purpose; cleanup runs
# from the EXIT trap.
# shellcheck disable=SC2046,SC2317
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build=${TINTORA_BUILD:-$top/build/default}
listen=$build/bin/tintora-listen
seconds=${1:-60}
python=/usr/bin/python3
[ -x "$listen" ] || { echo "build the default preset first" >&2; exit 1; }
command -v mosquitto >/dev/null || { echo "mosquitto is needed (scripts/deps.sh --bench)" >&2; exit 1; }
dtls_server=$build/tests/listen/tintora_test_dtls_psk_server
[ -x "$dtls_server" ] || { echo "build the default preset's tests first (the DTLS server)" >&2; exit 1; }

# shellcheck source=../tests/support/script-lib.sh
. "$top/tests/support/script-lib.sh"
enter_namespaces || exit $?
start_cleanup
tx=(ip netns exec "$NETNS_TX")
rx=(ip netns exec "$NETNS_RX")

# The lights and the broker, in the sender's namespace.
"${tx[@]}" "$python" "$top/tests/listen/light-receiver.py" wled "$NETNS_TX_ADDR" 21324 >/dev/null &
pids+=("$!")
"${tx[@]}" "$python" "$top/tests/listen/light-receiver.py" ddp "$NETNS_TX_ADDR" 4048 >/dev/null &
pids+=("$!")
"${tx[@]}" "$python" "$here/receiver.py" 6454 >/dev/null &
pids+=("$!")
printf 'listener 1883 %s\nallow_anonymous true\npersistence false\n' "$NETNS_TX_ADDR" >"$work/broker.conf"
"${tx[@]}" mosquitto -c "$work/broker.conf" >/dev/null 2>&1 &
pids+=("$!")
"${tx[@]}" mosquitto_sub -h "$NETNS_TX_ADDR" -t 'tintora/#' >/dev/null 2>&1 &
pids+=("$!")
# A Hue bridge: the forwarding test's HTTPS stand-in and DTLS server, paired with at once.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=001788fffe000000" -keyout "$work/bridge.key" \
    -out "$work/bridge.pem" 2>/dev/null
hue_user=$(openssl rand -hex 20)
hue_key=$(openssl rand -hex 16)
hue_config=1a8d99cc-967b-44f2-9202-43f976c0fa6b
"${tx[@]}" "$python" "$top/tests/listen/hue-bridge.py" "$NETNS_TX_ADDR" "$work/bridge.pem" "$work/bridge.key" \
    "$work/bridge.jsonl" "$hue_user" "$hue_key" "$hue_config" 0 >/dev/null 2>&1 &
pids+=("$!")
"${tx[@]}" "$dtls_server" "$NETNS_TX_ADDR" 2100 "$hue_user" "$hue_key" >"$work/hue-stream.out" 2>&1 &
pids+=("$!")
sleep 1
for _ in $(seq 100); do
    [ -n "$("${tx[@]}" ss -Hltn 'sport = :443')" ] && break
    sleep 0.1
done
"${rx[@]}" "$listen" --hue-pair "$NETNS_TX_ADDR" --hue-credentials "$work/hue.json" >/dev/null

"${rx[@]}" "$listen" --json >/dev/null 2>"$work/plain.err" &
plain=$!
pids+=("$plain")
"${rx[@]}" "$listen" --json --forward "wled://$NETNS_TX_ADDR?leds=60" --forward "ddp://$NETNS_TX_ADDR?leds=300" \
    --forward "mqtt://$NETNS_TX_ADDR/tintora/colour" --forward "hue://$NETNS_TX_ADDR/$hue_config" \
    --forward "sacn://?universe=1&channels=200" --forward "artnet://$NETNS_TX_ADDR?universe=0&channels=200" \
    --hue-credentials "$work/hue.json" >/dev/null 2>"$work/forward.err" &
forward=$!
pids+=("$forward")
sleep 1

# The Hue stream is up (HTTPS start, then the DTLS handshake) before the first report: its start-up would
# count as latency otherwise.
for _ in $(seq 200); do
    grep -q "handshake ok" "$work/hue-stream.out" && break
    sleep 0.1
done
# Reports for SECONDS plus a second of margin on each side of the measured window.
ticks=$(( (seconds + 3) * 8 ))
"${tx[@]}" "$python" "$top/tests/listen/send-reports.py" "$NETNS_BROADCAST" 8345 0.125 \
    $(for i in $(seq "$ticks"); do printf '%d,%d,99 ' $((i % 256)) $((i / 256 % 256)); done) &
sender=$!
pids+=("$sender")
sleep 1
"${rx[@]}" "$python" "$here/forwardlatency.py" "$NETNS_RX_DEV" "$seconds" >"$work/latency.txt" &
sniffer=$!
"$python" "$here/cpuwindow.py" "$seconds" "$plain" "$forward" >"$work/cpu.txt"
wait "$sniffer"
kill -INT "$forward" "$plain"
wait "$forward" "$plain" || true

echo "Forwarding to six targets at 16 datagrams/s over $seconds s (load average $(cut -d' ' -f1 /proc/loadavg))"
echo
echo "| target | updates | median added latency | p99 added latency |"
echo "|---|---|---|---|"
while read -r target count median p99; do
    [ "$target" = reports ] && continue
    echo "| $target | $count | $median µs | $p99 µs |"
done <"$work/latency.txt"
echo
read -r _ _ plain_cpu _ < <(sed -n 2p "$work/cpu.txt")
read -r _ _ forward_cpu _ < <(sed -n 3p "$work/cpu.txt")
"$python" - "$plain_cpu" "$forward_cpu" "$seconds" <<'PY'
import sys
plain, forward, seconds = float(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
print("| tintora-listen | CPU over the window | CPU share of one core | per report (16/s) |")
print("|---|---|---|---|")
for name, cpu in (("plain", plain), ("--forward to 6 targets", forward)):
    print("| %s | %.2f s | %.2f %% | %.0f µs |" % (name, cpu, 100 * cpu / seconds, 1e6 * cpu / (16 * seconds)))
print()
print("forwarding / plain: %.2fx" % (forward / plain if plain else float("nan")))
PY
grep -q . "$work/forward.err" && { echo; echo "tintora-listen --forward said:"; cat "$work/forward.err"; }
exit 0
