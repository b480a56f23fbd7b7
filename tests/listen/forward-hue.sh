#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# tintora-listen and a Philips Hue bridge, in private network namespaces. The bridge cannot run here:
# its two sides are stood in for by a DTLS 1.2 server on OpenSSL with the pre-shared key
# (tintora_test_dtls_psk_server, on the stream port 2100) and an HTTPS server (hue-bridge.py, on 443)
# that answers pairing and CLIP v2 as the bridge does, with a certificate from a CA the test makes, for
# the bridge's id. What is checked:
#   pairing       error 101 until the "button" is pressed, then the keys filed in a new file only the
#                 user can read (0600 in a 0700 directory), the configurations listed, the certificate's
#                 fingerprint shown and pinned; the keys never printed; control characters in the
#                 bridge's names shown escaped. A credentials file that is there but cannot be read
#                 (with the permission checks that root skips back in force) ends pairing with status 1
#                 before the bridge is asked, and is left as it was
#   streaming     the configuration read and started before the stream, stopped on SIGINT, in that
#                 order; HueStream v2 messages with every colour in order, 20 to 50 a second while the
#                 colour changes, a keep-alive each second while it stands still; the handshake used
#                 PSK-AES128-GCM-SHA256 and ended with a close
#   lost stream   the stream port goes away and comes back: one warning, given while the port is gone
#                 (the kernel's refusals), then streaming again
#   wrong key     the handshake fails (the server drops what it cannot decrypt, so the client sees
#                 silence): one clear warning, tried again, no message reaches the server
#   wrong bridge  a certificate from the same CA with the same name, but not the one pinned: one
#                 warning and nothing else, however often it is tried, and no request reaches the server
# A capture (tcpdump) of every run shows nothing of the messages or the keys in the clear.
#
# usage: forward-hue.sh TINTORA_LISTEN DTLS_SERVER
# shellcheck disable=SC2046 # the colour lists are split into one argument per report on purpose
set -uo pipefail

listen=$1
dtls_server=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/script-lib.sh
. "$here/../support/script-lib.sh"
# shellcheck source=forward-lib.sh
. "$here/forward-lib.sh"

port=8345
forward_test_setup python3 openssl tcpdump
count() { grep -c "$@" || true; }

bridge_id=001788fffe4a3b2c
config=1a8d99cc-967b-44f2-9202-43f976c0fa6b
username=$(openssl rand -hex 20)
clientkey=$(openssl rand -hex 16 | tr a-f A-F)
credentials=$work/config/tintora/hue.json
target="hue://bridge.test/$config"

echo "== certificates: a CA, the bridge's certificate for its id, and an impostor's from the same CA"
pki=$work/pki
# Captures stay out of the files a failure shows.
mkdir "$work/pcap"
mkdir "$pki"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tintora test bridge CA" \
    -keyout "$pki/ca.key" -out "$pki/ca.pem" 2>>"$work/openssl.log" || fail "openssl: CA"
for name in bridge impostor; do
    openssl req -newkey rsa:2048 -nodes -subj "/CN=$bridge_id" -keyout "$pki/$name.key" \
        -out "$pki/$name.csr" 2>>"$work/openssl.log" || fail "openssl: request $name"
    # The impostor's also names the host it is reached by, so that a client trusting the CA finds
    # nothing wrong with it but the pin.
    printf 'subjectAltName=DNS:%s,DNS:bridge.test\n' "$bridge_id" >"$pki/$name.ext"
    [ "$name" = impostor ] || : >"$pki/$name.ext"
    openssl x509 -req -in "$pki/$name.csr" -CA "$pki/ca.pem" -CAkey "$pki/ca.key" -CAcreateserial \
        -days 2 -extfile "$pki/$name.ext" -out "$pki/$name.pem" 2>>"$work/openssl.log" ||
        fail "openssl: certificate $name"
done
fingerprint=$(openssl x509 -in "$pki/bridge.pem" -noout -fingerprint -sha256 | cut -d= -f2)

mkdir -p "/etc/netns/$NETNS_RX"
printf '127.0.0.1 localhost\n%s bridge.test\n' "$NETNS_TX_ADDR" >"/etc/netns/$NETNS_RX/hosts"
printf 'nameserver %s\n' "$NETNS_TX_ADDR" >"/etc/netns/$NETNS_RX/resolv.conf"

bridge_pid=
start_bridge() { # CERTIFICATE
    "${tx[@]}" python3 "$here/hue-bridge.py" "$NETNS_TX_ADDR" "$pki/$1.pem" "$pki/$1.key" \
        "$work/bridge-requests.jsonl" "$username" "$clientkey" "$config" 2 >>"$work/bridge.log" 2>&1 &
    bridge_pid=$!
    pids+=("$bridge_pid")
    wait_for "the bridge's HTTPS ($1)" tx_listening_tcp 443
}
stream_pid=
start_stream_server() { # KEY
    "${tx[@]}" "$dtls_server" "$NETNS_TX_ADDR" 2100 "$username" "$1" >>"$work/dtls-server.out" 2>&1 &
    stream_pid=$!
    pids+=("$stream_pid")
    wait_for "the stream server" tx_listening_udp 2100
}
capture_pid=
start_capture() { # FILE
    "${rx[@]}" tcpdump -i "$NETNS_RX_DEV" -U -n -s 0 -w "$1" >"$work/tcpdump.log" 2>&1 &
    capture_pid=$!
    pids+=("$capture_pid")
    for _ in $(seq 100); do grep -q "listening on" "$work/tcpdump.log" && break; sleep 0.05; done
}
stop_capture() {
    sleep 0.3
    kill -INT "$capture_pid"
    wait "$capture_pid" 2>/dev/null
}
# FILE: nothing of the messages, the keys or the requests in the clear. The application key is the DTLS
# handshake's PSK identity, which TLS-PSK sends in the clear (RFC 4279) and the bridge requires: it is
# looked for in the HTTPS connections only.
check_capture() {
    local secret
    for secret in HueStream "$config" "$clientkey" hue-application-key clientkey; do
        ! grep -aqi -- "$secret" "$1" || fail "$(basename "$1"): \"$secret\" went out in the clear"
    done
    tcpdump -r "$1" -w "$1.https" tcp port 443 2>/dev/null || fail "tcpdump cannot read $1"
    ! grep -aqi -- "$username" "$1.https" || fail "$(basename "$1"): the application key went out in the clear"
}
start_listen() { # NAME
    "${rx[@]}" env HOME="$work/home" "$listen" --json --hue-credentials "$credentials" --forward "$target" \
        >"$work/$1.out" 2>"$work/$1.err" &
    listen_pid=$!
    pids+=("$listen_pid")
    wait_for "tintora-listen ($1)" rx_listening_udp $port
}
stop_listen() { # NAME
    kill -INT "$listen_pid"
    local status=0
    wait_for_exit "$listen_pid" 10 || status=$?
    [ "$status" -eq 0 ] || fail "tintora-listen ($1) exited with status $status"
}
send() { "${tx[@]}" python3 "$here/send-reports.py" "$NETNS_BROADCAST" $port 0.125 "$@" || fail "sender failed"; }
server_events() { count "$1" "$work/dtls-server.out"; }
# Up to 40 s: starting a stream takes an HTTPS exchange and a handshake, which a sanitizer build on a busy
# machine makes slow.
handshakes_reach() { # N
    for _ in $(seq 400); do
        [ "$(server_events "handshake ok")" -ge "$1" ] && return 0
        sleep 0.1
    done
    fail "timed out waiting for DTLS handshake number $1"
}

start_bridge bridge
start_stream_server "$clientkey"

echo "== pairing keeps a credentials file it cannot read"
mkdir -p "$work/kept"
kept=$work/kept/hue.json
printf '{"bridges": {"other.test": {"application_key": "kept"}}}\n' >"$kept"
chmod 0200 "$kept"
kept_sum=$(sha256sum <"$kept")
status=0
"${rx[@]}" setpriv --bounding-set=-dac_override,-dac_read_search --inh-caps=-all \
    env HOME="$work/home" "$listen" --hue-pair bridge.test --hue-credentials "$kept" \
    >"$work/pair-kept.out" 2>"$work/pair-kept.err" || status=$?
[ "$status" -eq 1 ] || fail "pairing with an unreadable credentials file exited with $status, not 1"
grep -q "cannot read .*left as it is" "$work/pair-kept.err" || fail "no clear error for the unreadable file"
[ "$(sha256sum <"$kept")" = "$kept_sum" ] || fail "the unreadable credentials file was changed"
[ "$(stat -c %a "$kept")" = 200 ] || fail "the unreadable credentials file's mode was changed"
[ ! -s "$work/bridge-requests.jsonl" ] || fail "pairing asked the bridge although it could not keep the keys"

echo "== pairing"
start_capture "$work/pcap/pairing.pcap"
"${rx[@]}" env HOME="$work/home" "$listen" --hue-pair bridge.test --hue-credentials "$credentials" \
    >"$work/pair.out" 2>"$work/pair.err" || fail "pairing failed"
stop_capture
cat "$work/pair.out"
grep -q "Press the link button" "$work/pair.out" || fail "pairing did not ask for the link button"
grep -q "$fingerprint" "$work/pair.out" || fail "pairing did not show the certificate's fingerprint"
grep -qE "$config +Tintora test area +\(3 channels\)" "$work/pair.out" ||
    fail "pairing did not list the entertainment configuration"
grep -qF 'evil\x1b[2J\u{202e}  Living \x1b]0;pwned\x07\x1b[2J  (0 channels)' "$work/pair.out" ||
    fail "pairing did not list the hostile names escaped"
! LC_ALL=C grep -q "[[:cntrl:]]" <(tr -d '\n' <"$work/pair.out") || fail "pairing wrote control characters"
[ "$(stat -c %a "$credentials")" = 600 ] || fail "the credentials file is $(stat -c %a "$credentials"), not 600"
[ "$(stat -c %a "$(dirname "$credentials")")" = 700 ] || fail "the credentials directory is not 700"
python3 - "$credentials" "$username" "$clientkey" "$fingerprint" <<'PY' || fail "the credentials file"
import json, sys
path, username, clientkey, fingerprint = sys.argv[1:]
entry = json.load(open(path))["bridges"]["bridge.test"]
assert entry["application_key"] == username, entry
assert entry["client_key"] == clientkey, entry
assert entry["certificate_sha256"] == fingerprint.replace(":", "").lower(), entry
PY
! grep -qi -- "$clientkey\|$username" "$work/pair.out" "$work/pair.err" || fail "pairing printed a key"
pairs=$(count '"POST", "path": "/api"' "$work/bridge-requests.jsonl")
[ "$pairs" -eq 3 ] || fail "$pairs pairing requests, not 3 (two before the button, one after)"
check_capture "$work/pcap/pairing.pcap"

echo "== streaming"
: >"$work/bridge-requests.jsonl"
start_capture "$work/pcap/stream.pcap"
start_listen stream
handshakes_reach 1
changes=$(for i in $(seq 24); do printf '%d,%d,%d ' $((i * 10)) $((255 - i * 10)) $((i * 7 % 256)); done)
last=${changes% }
last=${last##* }
# shellcheck disable=SC2086 # one argument per colour
send $changes $(for _ in $(seq 40); do printf '%s ' "$last"; done)
stop_listen stream
wait_for "the stream's close" grep -q "^closed" "$work/dtls-server.out"
stop_capture
grep -q "handshake ok PSK-AES128-GCM-SHA256" "$work/dtls-server.out" || fail "the handshake used another cipher"
python3 "$here/check-huestream.py" "$work/dtls-server.out" "$config" "$changes" 5 || fail "the stream"
python3 - "$work/bridge-requests.jsonl" "$config" <<'PY' || fail "the requests to the bridge"
import json, sys
path, config = sys.argv[1:]
requests = [json.loads(line) for line in open(path)]
seen = [(r["method"], r["path"], json.loads(r["body"]).get("action") if r["body"] else None)
        for r in requests]
resource = "/clip/v2/resource/entertainment_configuration/" + config
print("requests:", [f"{m} {a or ''}".strip() for m, _, a in seen])
assert all(r["authorised"] for r in requests), "a request without the application key"
assert all(p == resource for _, p, _ in seen), seen
assert seen[0] == ("GET", resource, None) and seen[1] == ("PUT", resource, "start"), seen
assert seen[-1] == ("PUT", resource, "stop"), seen
assert [a for _, _, a in seen].count("stop") == 1 and [a for _, _, a in seen].count("start") == 1, seen
PY
[ "$(count -v '^{' "$work/stream.err")" -eq 0 ] || fail "warnings while streaming: $(cat "$work/stream.err")"
grep -q '"summary"' "$work/stream.out" || fail "no summary"
check_capture "$work/pcap/stream.pcap"
dtls_datagrams=$(tcpdump -n -r "$work/pcap/stream.pcap" udp port 2100 2>/dev/null | wc -l)
echo "$dtls_datagrams datagrams on the stream port in the capture"
[ "$dtls_datagrams" -ge 100 ] || fail "the capture holds only $dtls_datagrams datagrams of the stream"

echo "== lost stream: the stream port goes away for 3 s and comes back"
start_listen lost
handshakes_reach 2
kill "$stream_pid"
wait "$stream_pid" 2>/dev/null
send $(for i in $(seq 24); do printf '%d,1,2 ' "$i"; done)
# Noticed while the port is gone: the refusals say so. (A client that went on streaming would also hold
# the new server in its handshake with its stale records.)
wait_for "the warning for the lost stream" grep -q "$target.*the stream to the bridge failed" "$work/lost.err"
start_stream_server "$clientkey"
# 10 s: tries come 1, 2, 4 s apart, and one of them must find the port back.
send $(for i in $(seq 80); do printf '%d,3,4 ' "$i"; done)
stop_listen lost
cat "$work/lost.err"
[ "$(count "$target" "$work/lost.err")" -eq 2 ] || fail "not one warning and one line of recovery"
grep -q "$target.*the stream to the bridge failed" "$work/lost.err" || fail "no warning for the lost stream"
grep -q "$target.*forwarding again" "$work/lost.err" || fail "not streaming again once the port came back"
[ "$(server_events "handshake ok")" -ge 3 ] || fail "no new handshake once the port came back"

echo "== wrong client key"
kill "$stream_pid"
wait "$stream_pid" 2>/dev/null
: >"$work/dtls-server.out"
start_stream_server "$(openssl rand -hex 16)"
start_capture "$work/pcap/wrong-key.pcap"
start_listen wrong-key
# 10 s: the handshake times out after 5 s and is tried again 1 s later.
send $(for i in $(seq 80); do printf '%d,5,6 ' "$i"; done)
stop_listen wrong-key
stop_capture
cat "$work/wrong-key.err"
# The server gives up on each try 2 s after it began: the second one's line may come after the run.
two_failed_handshakes() { [ "$(server_events "handshake failed")" -ge 2 ]; }
wait_for "a second handshake that failed" two_failed_handshakes
[ "$(server_events "^message")" -eq 0 ] || fail "a message reached a server with another key"
[ "$(count "DTLS handshake with the bridge failed" "$work/wrong-key.err")" -eq 1 ] ||
    fail "not exactly one warning for the failed handshake"
check_capture "$work/pcap/wrong-key.pcap"

echo "== a bridge with another certificate than the one pinned"
kill "$bridge_pid"
wait "$bridge_pid" 2>/dev/null
start_bridge impostor
: >"$work/bridge-requests.jsonl"
# This time the system vouches for the test's CA (ip netns exec mounts /etc/netns/NAME/ssl over
# /etc/ssl) and the certificate names the host: it is refused by its pin alone, after the handshake.
mkdir -p "/etc/netns/$NETNS_RX/ssl/certs"
cp "$pki/ca.pem" "/etc/netns/$NETNS_RX/ssl/certs/tintora-test-ca.pem"
openssl rehash "/etc/netns/$NETNS_RX/ssl/certs" || fail "openssl rehash"
start_listen impostor
send $(for i in $(seq 24); do printf '%d,7,8 ' "$i"; done)
stop_listen impostor
cat "$work/impostor.err"
[ ! -s "$work/bridge-requests.jsonl" ] || fail "a request reached the impostor: $(cat "$work/bridge-requests.jsonl")"
[ "$(count "not the one pinned" "$work/impostor.err")" -eq 1 ] || fail "not exactly one warning for the certificate"
[ "$(count -v "not the one pinned" "$work/impostor.err")" -eq 0 ] || fail "more was said than the one warning"
echo "PASS"
