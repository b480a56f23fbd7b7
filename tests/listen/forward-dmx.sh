#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# tintora-listen --forward to sACN (E1.31) and Art-Net, received by a real OLA daemon (olad) with its
# E1.31 and Art-Net plugins, in the other private network namespace. Reports go from a test sender in the
# receiving namespace to tintora-listen in the sending one, which forwards them back: sACN by multicast
# (universes 1 and 2, the pixels spanning both) and by unicast (universe 7 from channel 100), Art-Net by
# unicast (port-addresses 0x123 and 0x124: net 1, sub-net 2). The universes are read back through olad's
# own HTTP interface and must hold the exact values. Then what OLA does with the stream over time:
# - a still screen for longer than E1.31's 2.5 s source timeout: the keep-alives keep the higher-priority
#   source in charge, over a second source (a second tintora-listen) of lower priority;
# - the first one stops: OLA logs its stream termination for each universe and the second takes over;
# - a source killed without termination gives way too, once OLA times it out;
# - Art-Net has no termination: OLA keeps the last frame.
# And a target that refuses (nothing on its port) gives one warning. Every datagram stays inside the
# namespaces made here.
#
# usage: forward-dmx.sh TINTORA_LISTEN
set -uo pipefail

listen=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/script-lib.sh
. "$here/../support/script-lib.sh"
# shellcheck source=forward-lib.sh
. "$here/forward-lib.sh"

if ! id olad >/dev/null 2>&1; then
    echo "SKIP: the olad user (made by the ola package) is missing; nothing was sent"
    exit 77
fi
forward_test_setup python3 olad ola_dev_info ola_patch setpriv
http_port=9090

# Only the E1.31 and Art-Net plugins, both on the receiving namespace's address; every other plugin off,
# so that nothing else opens a device or a socket.
# olad runs as its own user and reads its configuration from here.
chmod 755 "$work"
ola_config=$work/ola
mkdir -m 755 "$ola_config"
for plugin in dummy espnet ftdidmx gpio karate kinet milinst opendmx openpixelcontrol osc pathport renard \
    sandnet shownet spi stageprofi uartdmx usbdmx usbserial; do
    echo "enabled = false" >"$ola_config/ola-$plugin.conf"
done
printf 'enabled = true\nip = %s\ninput_ports = 5\noutput_ports = 0\nignore_preview = true\n' \
    "$NETNS_RX_ADDR" >"$ola_config/ola-e131.conf"
printf 'enabled = true\nip = %s\nnet = 1\nsubnet = 2\noutput_ports = 0\n' "$NETNS_RX_ADDR" \
    >"$ola_config/ola-artnet.conf"
chown -R olad: "$ola_config"
# olad refuses to run as root.
"${rx[@]}" setpriv --reuid=olad --regid="$(id -g olad)" --clear-groups \
    olad -c "$ola_config" -l 3 --no-register-with-dns-sd -p $http_port >"$work/olad.log" 2>&1 &
pids+=("$!")
rx_listening_tcp() { [ "$("${rx[@]}" ss -Hltn "sport = :$1" | wc -l)" -ge 1 ]; }
wait_for "olad" rx_listening_tcp $http_port
devices() { "${rx[@]}" ola_dev_info 2>/dev/null | grep -q "E1.31" && "${rx[@]}" ola_dev_info 2>/dev/null | grep -q ArtNet; }
wait_for "olad's devices" devices
device_id() { "${rx[@]}" ola_dev_info | sed -n "s/^Device \([0-9]*\): $1.*/\1/p"; }
e131=$(device_id 'E1\.31')
artnet=$(device_id ArtNet)
patch() { "${rx[@]}" ola_patch -d "$1" -p "$2" -i -u "$3" || fail "ola_patch $*"; }
# OLA's E1.31 ports take the universe they are patched to; its Art-Net ports take the low four bits of it
# under the configured net and sub-net.
patch "$e131" 0 1
patch "$e131" 1 2
patch "$e131" 2 7
patch "$artnet" 0 3
patch "$artnet" 1 4

send() { # PORT GAP REPORT...
    "${rx[@]}" python3 "$here/send-reports.py" "$NETNS_BROADCAST" "$@" || fail "sender failed"
}
expect() { # TIMEOUT UNIVERSE=LAYOUT...
    "${rx[@]}" python3 "$here/ola-universe.py" $http_port "$@" || fail "olad's universes: $*"
}
tx_listening_udp_port() { [ "$("${tx[@]}" ss -Hlun "sport = :$1" | wc -l)" -ge 1 ]; }
start_listen() { # NAME PORT ARGS...: tintora-listen in the sending namespace, --json
    local name=$1 port=$2
    shift 2
    "${tx[@]}" "$listen" --json --port "$port" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    pids+=("$!")
    wait_for "tintora-listen ($name)" tx_listening_udp_port "$port"
}
stop_listen() { # NAME PID
    kill -INT "$2"
    local status=0
    wait_for_exit "$2" 10 || status=$?
    [ "$status" -ne 124 ] || fail "tintora-listen ($1) did not stop"
    [ "$status" -eq 0 ] || fail "tintora-listen ($1) exited with status $status"
}
terminations() { grep -c "sent a termination for universe $1\$" "$work/olad.log"; }
terminated() { [ "$(terminations "$1")" -ge 1 ]; }

started=$SECONDS
echo "== sACN multicast and unicast, Art-Net unicast: the exact values in olad"
start_listen first 8345 \
    --forward "sacn://?universe=1&channels=171&priority=150" \
    --forward "sacn://$NETNS_RX_ADDR?universe=7&channels=2&start=100" \
    --forward "artnet://$NETNS_RX_ADDR?universe=291&channels=171" \
    --forward "artnet://$NETNS_RX_ADDR:9?universe=1&channels=1"
first_pid=${pids[-1]}
send 8345 0.125 10,20,30
# 171 pixels: 170 fill universe 1 (510 slots), one goes to universe 2; Art-Net pads 3 slots to 4.
expect 10 1=0:170:10,20,30 2=0:1:10,20,30 7=99:2:10,20,30 3=0:170:10,20,30 4=0:1:10,20,30:1
send 8345 0.125 255,0,128 0,255,1
expect 10 1=0:170:0,255,1 2=0:1:0,255,1 7=99:2:0,255,1 3=0:170:0,255,1 4=0:1:0,255,1:1

echo "== a still screen past E1.31's timeout: the keep-alives keep the priority-150 source in charge"
sleep 3
start_listen second 8346 --forward "sacn://?universe=1&channels=171&priority=100"
second_pid=${pids[-1]}
# Brighter in every channel: OLA would show it if it merged the two, and it takes over as soon as the first
# source goes 2.5 s without a packet. So the first one's colour must hold throughout.
"${rx[@]}" python3 "$here/ola-universe.py" --hold 4 $http_port 5 1=0:170:0,255,1 2=0:1:0,255,1 \
    >"$work/hold.txt" 2>&1 &
holder=$!
pids+=("$holder")
send 8346 0.125 200,255,100
wait "$holder" || fail "the first source lost universe 1 to the second: $(cat "$work/hold.txt")"
# OLA logs a source it times out, even one that comes back with its next packet.
if grep -q "has expired" "$work/olad.log"; then fail "OLA timed out the first source"; fi

echo "== the first source stops: stream termination for each of its universes, the second takes over"
[ "$(terminations 1)" -eq 0 ] || fail "a termination before any source stopped"
stop_listen first "$first_pid"
wait_for "olad to log the terminations" terminated 2
terminated 1 || fail "no termination for universe 1"
terminated 7 || fail "no termination for universe 7 (unicast)"
expect 10 1=0:170:200,255,100 2=0:1:200,255,100
# Art-Net has nothing like it: OLA keeps the last frame.
expect 1 3=0:170:0,255,1 4=0:1:0,255,1:1
# The refusal comes back as ICMP port unreachable on a later send.
grep -q "artnet://$NETNS_RX_ADDR:9?.*Connection refused (said once" "$work/first.err" ||
    fail "no warning for the target that refuses"
if grep -v "artnet://$NETNS_RX_ADDR:9?" "$work/first.err" | grep -q .; then
    fail "a target that works had something to say"
fi
python3 - "$work/first.out" <<'PY' || fail "the first run's summary"
import json, sys
summary = [json.loads(line)["summary"] for line in open(sys.argv[1]) if '"summary"' in line][0]
targets = {t["target"]: t for t in summary["forward"]}
sacn = targets["sacn://?universe=1&channels=171&start=1&priority=150"]
# Two colours, then keep-alives every 0.9 s through the still screen of more than 5 s.
assert sacn["sent"] >= 7 and sacn["keep_alives"] >= 5 and sacn["errors"] == 0, sacn
PY

echo "== a source killed without termination: OLA times it out and the other one shows again"
before=$(terminations 1)
start_listen third 8347 --forward "sacn://?universe=1&channels=171&priority=150"
third_pid=${pids[-1]}
send 8347 0.125 5,5,5
expect 10 1=0:170:5,5,5 2=0:1:5,5,5
kill -KILL "$third_pid"
expect 10 1=0:170:200,255,100 2=0:1:200,255,100
[ "$(terminations 1)" -eq "$before" ] || fail "a killed source terminated its stream"
stop_listen second "$second_pid"

echo "PASS ($((SECONDS - started)) s)"
