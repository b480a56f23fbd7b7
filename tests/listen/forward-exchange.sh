#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# tintora-listen --forward end to end between two private network namespaces. Reports go from a test
# sender in the first namespace to tintora-listen in the second, which forwards them back into the first:
# to UDP listeners written from the WLED realtime and DDP layouts (light-receiver.py) and to a real
# mosquitto broker, read with mosquitto_sub. Also: a target that refuses (nothing on its port, so the
# kernel answers ICMP port unreachable), a broker that is down at start and comes up later, a broker that
# restarts, a host name that does not resolve, and a bad target that stops everything before a packet
# goes out. Every datagram and connection stays inside the namespaces made here.
#
# usage: forward-exchange.sh TINTORA_LISTEN
# The colour lists are made with $(...) and split into one argument per report on purpose.
# shellcheck disable=SC2046
set -uo pipefail

listen=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/script-lib.sh
. "$here/../support/script-lib.sh"
# shellcheck source=forward-lib.sh
. "$here/forward-lib.sh"

port=8345
forward_test_setup python3 mosquitto mosquitto_sub
send() { "${tx[@]}" python3 "$here/send-reports.py" "$NETNS_BROADCAST" $port "$@" || fail "sender failed"; }
check() { python3 "$here/check-forward.py" "$@" || fail "check-forward.py $*"; }

has_lines() { [ -s "$1" ]; }

start_receiver() { # NAME wled|ddp PORT
    "${tx[@]}" python3 "$here/light-receiver.py" "$2" "$NETNS_TX_ADDR" "$3" >"$work/$1.jsonl" 2>"$work/$1.err" &
    pids+=("$!")
    wait_for "the $1 receiver" tx_listening_udp "$3"
}

broker_pid=
start_broker() { # PORT
    printf 'listener %s %s\nallow_anonymous true\npersistence false\n' "$1" "$NETNS_TX_ADDR" >"$work/broker-$1.conf"
    "${tx[@]}" mosquitto -c "$work/broker-$1.conf" >>"$work/broker-$1.log" 2>&1 &
    broker_pid=$!
    pids+=("$broker_pid")
    wait_for "the broker on port $1" tx_listening_tcp "$1"
}

start_subscriber() { # NAME PORT TOPIC...
    local name=$1 brokerport=$2
    shift 2
    local topics=()
    for t in "$@"; do topics+=(-t "$t"); done
    # Time, retained flag, topic, payload: one line a message.
    "${tx[@]}" mosquitto_sub -h "$NETNS_TX_ADDR" -p "$brokerport" "${topics[@]}" -F '%U %r %t %p' \
        >>"$work/$name.sub" 2>>"$work/$name.sub.err" &
    pids+=("$!")
}

start_listen() { # NAME ARGS...: tintora-listen in the receiving namespace, --json
    local name=$1
    shift
    "${rx[@]}" "$listen" --json "$@" >"$work/$name.out" 2>"$work/$name.err" &
    listen_pid=$!
    pids+=("$listen_pid")
    wait_for "tintora-listen" rx_listening_udp $port
}

stop_listen() { # NAME
    kill -INT "$listen_pid"
    local status=0
    wait_for_exit "$listen_pid" 10 || status=$?
    [ "$status" -ne 124 ] || fail "tintora-listen did not stop"
    [ "$status" -eq 0 ] || fail "tintora-listen ($1) exited with status $status"
}

echo "== a bad target stops tintora-listen before anything is sent"
start_receiver early wled 21330
"${rx[@]}" "$listen" --forward "wled://$NETNS_TX_ADDR:21330?leds=3" --forward "wled://$NETNS_TX_ADDR?leds=70000" \
    >"$work/bad.out" 2>"$work/bad.err"
status=$?
[ $status -eq 2 ] || fail "a bad target gave exit status $status, not 2"
grep -q 'leds must be a number from 1 to 65535' "$work/bad.err" || fail "no clear message for a bad target"
"${rx[@]}" "$listen" --forward "udp://$NETNS_TX_ADDR" >/dev/null 2>"$work/scheme.err"
status=$?
if [ $status -ne 2 ] || ! grep -q 'unknown scheme "udp"' "$work/scheme.err"; then
    fail "an unknown scheme was not refused"
fi
sleep 0.2
[ "$(grep -c '"t"' "$work/early.jsonl")" -eq 0 ] || fail "a packet went out although the command line was bad"

echo "== WLED (DRGB and DNRGB), DDP and MQTT with Home Assistant discovery, and a target that refuses"
start_receiver wled wled 21324
start_receiver wled1000 wled 21325
start_receiver ddp ddp 4048
start_broker 1883
start_subscriber mqtt 1883 'tintora/#' 'homeassistant/#'
sleep 0.3
start_listen forward \
    --forward "wled://$NETNS_TX_ADDR?leds=30" \
    --forward "wled://$NETNS_TX_ADDR:21325?leds=1000&timeout=1" \
    --forward "ddp://$NETNS_TX_ADDR?leds=600" \
    --forward "mqtt://$NETNS_TX_ADDR/tintora/colour" --ha-discovery \
    --forward "wled://$NETNS_TX_ADDR:9?leds=3"
sleep 0.3
# A still red screen for four ticks, then green, blue; blue stays for 2.5 s (keep-alives); then ten colours
# 10 ms apart, faster than --min-interval lets through.
send 0.125 255,0,0 255,0,0 255,0,0 255,0,0 0,255,0
send 0.125 $(for _ in $(seq 21); do printf '0,0,255 '; done)
send 0.01 $(for i in $(seq 10); do printf '%d,100,200 ' "$i"; done)
sleep 0.6
stop_listen forward
# The discovery config is retained: a subscriber that comes later still gets it.
"${tx[@]}" mosquitto_sub -h "$NETNS_TX_ADDR" -t 'homeassistant/#' -C 1 -W 5 -F '%U %r %t %p' \
    >"$work/retained.sub" 2>&1
check main "$work"

echo "== a broker down at start comes up later and restarts; names that do and do not resolve"
# The receiving namespace gets its own hosts file, and a resolver that asks the other namespace, where
# nothing answers on port 53: the lookup fails at once and stays inside the namespaces.
mkdir -p "/etc/netns/$NETNS_RX"
printf '127.0.0.1 localhost\n%s lights.test\n' "$NETNS_TX_ADDR" >"/etc/netns/$NETNS_RX/hosts"
printf 'nameserver %s\n' "$NETNS_TX_ADDR" >"/etc/netns/$NETNS_RX/resolv.conf"
start_receiver named wled 21326
start_listen faults \
    --forward "mqtt://$NETNS_TX_ADDR:1884/tintora/fault" \
    --forward "wled://lights.test:21326?leds=3" \
    --forward "ddp://nowhere.test?leds=3"
# A colour a tick for 16 s, in the background.
"${tx[@]}" python3 "$here/send-reports.py" "$NETNS_BROADCAST" $port 0.125 \
    $(for i in $(seq 128); do printf '%d,%d,7 ' $((i % 256)) $((i / 2)); done) &
sender_pid=$!
pids+=("$sender_pid")
sleep 1.5
start_broker 1884
start_subscriber up 1884 'tintora/#'
wait_for "colours after the broker came up" has_lines "$work/up.sub"
sleep 1
kill -TERM "$broker_pid"
wait "$broker_pid" 2>/dev/null
sleep 1
start_broker 1884
start_subscriber restarted 1884 'tintora/#'
wait_for "colours after the broker restarted" has_lines "$work/restarted.sub"
sleep 1
kill "$sender_pid" 2>/dev/null
stop_listen faults
check faults "$work"

echo "PASS"
