#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# tintora-listen --forward to IPv6 link-local addresses, between two private network namespaces. A
# link-local address is only an address together with its interface: the targets name it after "%25", by
# name (the veth end's) or by index. Reports go from a test sender in the first namespace to tintora-listen
# in the second, which forwards them back over the link-local addresses of the veth pair: to WLED, DDP,
# sACN and Art-Net stand-ins (light-receiver.py) and to a real mosquitto broker. Every target must get the
# colours, from the link-local address of the other end; a target with nothing on its port is warned about
# under its name with the zone as given; and a zone that names no interface stops tintora-listen before
# anything is sent, naming the interface but not the password. Every datagram and connection stays inside
# the namespaces made here.
#
# usage: forward-ipv6.sh TINTORA_LISTEN
set -uo pipefail

listen=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/script-lib.sh
. "$here/../support/script-lib.sh"
# shellcheck source=forward-lib.sh
. "$here/forward-lib.sh"

port=8345
if [ ! -d /proc/sys/net/ipv6 ]; then
    echo "SKIP: this kernel has no IPv6; nothing was sent"
    exit 77
fi
forward_test_setup python3 mosquitto mosquitto_sub

# Fixed link-local addresses without duplicate address detection: the kernel's own ones stay tentative
# (unusable) until it has finished.
tx_ll=fe80::77:1
rx_ll=fe80::77:2
ip -n "$NETNS_TX" addr add "$tx_ll/64" dev "$NETNS_TX_DEV" nodad || fail "cannot add $tx_ll"
ip -n "$NETNS_RX" addr add "$rx_ll/64" dev "$NETNS_RX_DEV" nodad || fail "cannot add $rx_ll"
# The zone as the receiving namespace knows its end of the pair: by name, and by index.
zone_name=$NETNS_RX_DEV
zone_index=$(ip -n "$NETNS_RX" -o link show dev "$NETNS_RX_DEV" | sed -n 's/^\([0-9]*\):.*/\1/p')
[ -n "$zone_index" ] || fail "no index for $NETNS_RX_DEV"
echo "zones: $zone_name and $zone_index"

echo "== a zone that names no interface stops tintora-listen before anything is sent"
refused() { # TEXT-IN-MESSAGE TARGET
    local status=0
    # --seconds bounds a run that wrongly goes ahead.
    "${rx[@]}" "$listen" --seconds 2 --forward "$2" >/dev/null 2>"$work/refused.err" || status=$?
    [ "$status" -eq 2 ] || fail "$2 gave exit status $status, not 2"
    grep -qF "$1" "$work/refused.err" || fail "$2: the message does not say $1"
    ! grep -q 'S3cretPw' "$work/refused.err" || fail "$2: the message shows the password"
}
refused 'no network interface "nosuch0"' "wled://[$tx_ll%25nosuch0]?leds=3"
refused 'no network interface "99999"' "ddp://[$tx_ll%2599999]?leds=3"
refused 'no network interface "nosuch0"' "mqtt://me:S3cretPw@[$tx_ll%25nosuch0]/t"
# The interface of the other namespace is not one of this one.
refused "no network interface \"$NETNS_TX_DEV\"" "artnet://[$tx_ll%25$NETNS_TX_DEV]?universe=1&channels=1"

start_receiver() { # NAME KIND PORT
    "${tx[@]}" python3 "$here/light-receiver.py" "$2" "$tx_ll%$NETNS_TX_DEV" "$3" \
        >"$work/$1.jsonl" 2>"$work/$1.err" &
    pids+=("$!")
    wait_for "the $1 receiver" tx_listening_udp "$3"
}
start_receiver wled wled 21324
start_receiver ddp ddp 4048
start_receiver sacn sacn 5568
start_receiver artnet artnet 6454
printf 'listener 1883 %s%%%s\nallow_anonymous true\npersistence false\n' "$tx_ll" "$NETNS_TX_DEV" \
    >"$work/broker.conf"
"${tx[@]}" mosquitto -c "$work/broker.conf" >>"$work/broker.log" 2>&1 &
pids+=("$!")
wait_for "the broker" tx_listening_tcp 1883
"${tx[@]}" mosquitto_sub -h "$tx_ll%$NETNS_TX_DEV" -p 1883 -t 'tintora/#' -F '%t %p' >"$work/mqtt.sub" \
    2>"$work/mqtt.sub.err" &
pids+=("$!")

echo "== every kind of target over the link-local address, the zone by name and by index"
wled="wled://[$tx_ll%25$zone_name]:21324?leds=3&timeout=2"
ddp="ddp://[$tx_ll%25$zone_index]:4048?leds=3"
sacn="sacn://[$tx_ll%25$zone_name]:5568?universe=7&channels=2&start=1&priority=100"
artnet="artnet://[$tx_ll%25$zone_index]:6454?universe=5&channels=2&start=1"
mqtt="mqtt://[$tx_ll%25$zone_index]:1883/tintora/colour"
mqtt_named="mqtt://[$tx_ll%25$zone_name]:1883/tintora/named"
# Nothing listens on port 9: the kernel refuses, and the warning names the target.
refusing="wled://[$tx_ll%25$zone_index]:9?leds=3&timeout=2"
"${rx[@]}" "$listen" --json --forward "$wled" --forward "$ddp" --forward "$sacn" --forward "$artnet" \
    --forward "$mqtt" --forward "$mqtt_named" --forward "$refusing" >"$work/forward.out" 2>"$work/forward.err" &
listen_pid=$!
pids+=("$listen_pid")
wait_for "tintora-listen" rx_listening_udp $port
sleep 0.5
"${tx[@]}" python3 "$here/send-reports.py" "$NETNS_BROADCAST" $port 0.2 255,0,0 0,255,0 0,0,255 ||
    fail "sender failed"
sleep 0.5
kill -INT "$listen_pid"
status=0
wait_for_exit "$listen_pid" 10 || status=$?
[ "$status" -eq 0 ] || fail "tintora-listen exited with status $status"

targets=("$wled" "$ddp" "$sacn" "$artnet" "$mqtt" "$mqtt_named" "$refusing")
python3 - "$work" "$rx_ll" "${targets[@]}" <<'EOF' || fail "check"
import json, os, sys

work, rx_ll, wled, ddp, sacn, artnet, mqtt, mqtt_named, refusing = sys.argv[1:]
COLOURS = [[255, 0, 0], [0, 255, 0], [0, 0, 255]]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def read_jsonl(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


summary = read_jsonl(os.path.join(work, "forward.out"))[-1].get("summary", {})
by_name = {f["target"]: f for f in summary.get("forward", [])}
for target in (wled, ddp, sacn, artnet, mqtt, mqtt_named, refusing):
    if target not in by_name:
        fail("the summary has no %s; it has %r" % (target, list(by_name)))
with open(os.path.join(work, "forward.err")) as f:
    warnings = [line for line in f.read().splitlines() if "said once" in line]

# What light-receiver.py makes of each kind's packets (DDP's carry no protocol name).
for name, target, protocol in (("wled", wled, "drgb"), ("ddp", ddp, None), ("sacn", sacn, "sacn"),
                               ("artnet", artnet, "artnet")):
    packets = [p for p in read_jsonl(os.path.join(work, name + ".jsonl")) if "t" in p]
    if not packets:
        fail("%s: nothing arrived" % target)
    if any(p.get("protocol") != protocol for p in packets):
        fail("%s: a packet of another kind: %r" % (target, packets))
    senders = {p["from"].split("%")[0] for p in packets}
    if senders != {rx_ll}:
        fail("%s: packets came from %r, not the link-local %s" % (target, senders, rx_ll))
    seen = []
    for p in packets:
        if not seen or seen[-1] != p["colour"]:
            seen.append(p["colour"])
    if seen != COLOURS:
        fail("%s: colours %r" % (target, seen))
    if by_name[target]["errors"] != 0 or by_name[target]["sent"] < 3:
        fail("%s: summary %r" % (target, by_name[target]))
    if any(target in w for w in warnings):
        fail("%s: warned about %r" % (target, warnings))

with open(os.path.join(work, "mqtt.sub")) as f:
    lines = f.read().splitlines()
for target, topic in ((mqtt, "tintora/colour"), (mqtt_named, "tintora/named")):
    published = [json.loads(line.split(" ", 1)[1]) for line in lines if line.startswith(topic + " ")]
    if [[p["r"], p["g"], p["b"]] for p in published] != COLOURS:
        fail("%s: published %r" % (target, published))
    if by_name[target]["errors"] != 0:
        fail("%s: summary %r" % (target, by_name[target]))

said = [w for w in warnings if refusing + ": " in w]
if len(said) != 1 or by_name[refusing]["errors"] < 1:
    fail("%s: warnings %r, summary %r" % (refusing, warnings, by_name[refusing]))
print("warned: " + said[0])
EOF

echo "PASS"
