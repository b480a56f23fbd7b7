#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# tintora-listen --forward to mqtts:// targets against a real mosquitto broker with TLS listeners, in
# private network namespaces. The test makes its own certificate authority, a broker certificate for
# broker.test (and the broker's address), a client certificate from the same CA, and a second CA that
# signed nothing the broker shows. One tintora-listen forwards to every target at once:
#   good CA, host name on the certificate          colours arrive
#   client certificate where the broker needs one  colours arrive
#   a CA that did not sign the broker's certificate  nothing published, one warning
#   a host name the certificate does not carry       nothing published, one warning
#   no client certificate where the broker needs one nothing published, one warning
#   the system's CA store (by default)               nothing published, one warning: the test's CA is
#                                                    none of the system's
#   a user whose password comes from --mqtt-password-file  colours arrive
#   the same user with a wrong password in the URL   nothing published, one warning
#   a second broker whose certificate is first from the wrong CA, then, restarted, from the right one:
#                                                    one warning, then "forwarding again" and colours
# What arrives is read with mosquitto_sub --cafile. Every connection stays inside the namespaces.
#
# usage: forward-tls.sh TINTORA_LISTEN
# shellcheck disable=SC2046 # the colour list is split into one argument per report on purpose
set -uo pipefail

listen=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/script-lib.sh
. "$here/../support/script-lib.sh"
# shellcheck source=forward-lib.sh
. "$here/forward-lib.sh"

port=8345
forward_test_setup python3 mosquitto mosquitto_sub mosquitto_passwd openssl
count() { grep -c "$@" || true; }

echo "== certificates"
pki=$work/pki
mkdir "$pki"
make_ca() { # NAME
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tintora test $1" \
        -keyout "$pki/$1.key" -out "$pki/$1.pem" 2>>"$work/openssl.log" || fail "openssl: CA $1"
}
make_cert() { # NAME CA EXTENSIONS
    openssl req -newkey rsa:2048 -nodes -subj "/CN=$1" -keyout "$pki/$1.key" -out "$pki/$1.csr" \
        2>>"$work/openssl.log" || fail "openssl: request $1"
    printf '%s\n' "$3" >"$pki/$1.ext"
    openssl x509 -req -in "$pki/$1.csr" -CA "$pki/$2.pem" -CAkey "$pki/$2.key" -CAcreateserial -days 2 \
        -extfile "$pki/$1.ext" -out "$pki/$1.pem" 2>>"$work/openssl.log" || fail "openssl: certificate $1"
}
make_ca ca
make_ca other-ca
make_cert broker ca "subjectAltName=DNS:broker.test,IP:$NETNS_TX_ADDR
extendedKeyUsage=serverAuth"
make_cert client ca "extendedKeyUsage=clientAuth"
make_cert impostor other-ca "subjectAltName=DNS:broker.test,IP:$NETNS_TX_ADDR
extendedKeyUsage=serverAuth"
# The broker drops its privileges; it must still read its key.
chmod 755 "$work" "$pki"
chmod 644 "$pki"/*

echo "== broker: TLS on 8883, and on 8884 with client certificates required; one user with a password"
password=$(openssl rand -hex 12)
printf '%s\n' "$password" >"$work/password"
mosquitto_passwd -b -c "$work/passwords" tintora "$password" || fail "mosquitto_passwd"
chmod 644 "$work/passwords"
# Anonymous clients are let in; a client that names a user must give the right password.
cat >"$work/broker.conf" <<CONF
per_listener_settings false
allow_anonymous true
password_file $work/passwords
persistence false
listener 8883 $NETNS_TX_ADDR
cafile $pki/ca.pem
certfile $pki/broker.pem
keyfile $pki/broker.key
listener 8884 $NETNS_TX_ADDR
cafile $pki/ca.pem
certfile $pki/broker.pem
keyfile $pki/broker.key
require_certificate true
CONF
"${tx[@]}" mosquitto -c "$work/broker.conf" >"$work/broker.log" 2>&1 &
pids+=("$!")
wait_for "the broker on 8883" tx_listening_tcp 8883
wait_for "the broker on 8884" tx_listening_tcp 8884
"${tx[@]}" mosquitto_sub -h "$NETNS_TX_ADDR" -p 8883 --cafile "$pki/ca.pem" -t 'tls/#' -F '%t %p' \
    >"$work/all.sub" 2>"$work/sub.err" &
pids+=("$!")

second_broker() { # CERTIFICATE: the second broker on 8885, showing that certificate
    printf 'allow_anonymous true\npersistence false\nlistener 8885 %s\ncertfile %s\nkeyfile %s\n' \
        "$NETNS_TX_ADDR" "$pki/$1.pem" "$pki/$1.key" >"$work/second-$1.conf"
    "${tx[@]}" mosquitto -c "$work/second-$1.conf" >>"$work/second.log" 2>&1 &
    second_pid=$!
    pids+=("$second_pid")
    wait_for "the second broker ($1)" tx_listening_tcp 8885
}
second_broker impostor

# broker.test and other.test both name the broker; only the first is on its certificate. A resolver
# that asks the other namespace, where nothing answers, keeps any other lookup inside.
mkdir -p "/etc/netns/$NETNS_RX"
printf '127.0.0.1 localhost\n%s broker.test other.test\n' "$NETNS_TX_ADDR" >"/etc/netns/$NETNS_RX/hosts"
printf 'nameserver %s\n' "$NETNS_TX_ADDR" >"/etc/netns/$NETNS_RX/resolv.conf"

echo "== one tintora-listen, every case at once"
"${rx[@]}" "$listen" --json --mqtt-password-file "$work/password" \
    --forward "mqtts://broker.test/tls/good?cafile=$pki/ca.pem" \
    --forward "mqtts://broker.test:8884/tls/client?cafile=$pki/ca.pem&certfile=$pki/client.pem&keyfile=$pki/client.key" \
    --forward "mqtts://broker.test/tls/wrong-ca?cafile=$pki/other-ca.pem" \
    --forward "mqtts://other.test/tls/wrong-host?cafile=$pki/ca.pem" \
    --forward "mqtts://broker.test:8884/tls/no-client-cert?cafile=$pki/ca.pem" \
    --forward "mqtts://broker.test/tls/system-cas" \
    --forward "mqtts://tintora@broker.test/tls/password?cafile=$pki/ca.pem" \
    --forward "mqtts://tintora:wrong@broker.test/tls/wrong-password?cafile=$pki/ca.pem" \
    --forward "mqtts://broker.test:8885/tls/recovers?cafile=$pki/ca.pem" \
    >"$work/listen.out" 2>"$work/listen.err" &
listen_pid=$!
pids+=("$listen_pid")
wait_for "tintora-listen" rx_listening_udp $port
# The three good targets have finished their handshakes before the first colour: a sanitizer build
# tracing every allocation of OpenSSL's takes seconds for them, and colours before that are not
# published (as the forwarding is meant to do), so they would count as lost.
good_targets_connected() {
    [ "$(count "New client connected from $NETNS_RX_ADDR:" "$work/broker.log")" -ge 3 ]
}
for _ in $(seq 600); do good_targets_connected && break; sleep 0.05; done
good_targets_connected || fail "the good targets did not connect within 30 s"
sleep 0.5
# A colour a tick for 8 s: long enough to retry the failing ones a few times. After 1.5 s the second
# broker comes back with the right certificate.
"${tx[@]}" python3 "$here/send-reports.py" "$NETNS_BROADCAST" $port 0.125 \
    $(for i in $(seq 64); do printf '%d,50,9 ' "$i"; done) &
sender_pid=$!
pids+=("$sender_pid")
sleep 1.5
kill "$second_pid"
wait "$second_pid" 2>/dev/null
second_broker broker
"${tx[@]}" mosquitto_sub -h "$NETNS_TX_ADDR" -p 8885 --cafile "$pki/ca.pem" -t 'tls/#' -F '%t %p' \
    >"$work/second.sub" 2>"$work/second-sub.err" &
pids+=("$!")
wait "$sender_pid" || fail "sender failed"
sleep 0.5
kill -INT "$listen_pid"
status=0
wait_for_exit "$listen_pid" 10 || status=$?
[ "$status" -eq 0 ] || fail "tintora-listen exited with status $status"

for topic in good client password; do
    n=$(count "^tls/$topic {\"r\":" "$work/all.sub")
    echo "tls/$topic: $n colours arrived"
    [ "$n" -ge 40 ] || fail "tls/$topic: only $n colours arrived"
    [ "$(count "tls/$topic" "$work/listen.err")" -eq 0 ] || fail "tls/$topic warned although it works"
done
# The reason is OpenSSL's where libmosquitto logs it; a broker that refuses a client without a
# certificate may instead only close the connection, and then that is the warning.
declare -A reason=([wrong-ca]="TLS with the broker failed: certificate verify failed"
    [wrong-host]="TLS with the broker failed: host name verification failed"
    [no-client-cert]="(TLS with the broker failed: tlsv13 alert certificate required|no TLS connection to the broker)"
    [system-cas]="TLS with the broker failed: certificate verify failed")
for topic in wrong-ca wrong-host no-client-cert system-cas; do
    [ "$(count "^tls/$topic " "$work/all.sub")" -eq 0 ] || fail "tls/$topic: something was published"
    warnings=$(count -E "tls/$topic.*${reason[$topic]}" "$work/listen.err")
    echo "tls/$topic: nothing published, $warnings warning(s): $(grep -m1 "tls/$topic" "$work/listen.err")"
    [ "$warnings" -eq 1 ] || fail "tls/$topic: $warnings warnings that say why, not one"
    [ "$(count "tls/$topic" "$work/listen.err")" -eq 1 ] || fail "tls/$topic: more than one warning"
done
# libmosquitto gives up after a failed handshake; tintora-listen tries again, 1 s, then 2 s later:
# each of the four failing targets tried at least twice in the 5 s of colours.
tries=$(count -E "New connection from $NETNS_RX_ADDR:[0-9]+ on port" "$work/broker.log")
echo "the broker saw $tries connections from tintora-listen"
[ "$tries" -ge 12 ] || fail "only $tries connections: the failing targets were not tried again"
[ "$(count "^tls/wrong-password " "$work/all.sub")" -eq 0 ] || fail "tls/wrong-password: something was published"
warnings=$(count "tls/wrong-password.*refused" "$work/listen.err")
echo "tls/wrong-password: nothing published, $warnings warning(s): $(grep -m1 "tls/wrong-password" "$work/listen.err")"
[ "$warnings" -eq 1 ] || fail "tls/wrong-password: $warnings warnings, not one"
# The second broker: refused while it showed the wrong certificate, used once it shows the right one.
grep -q "tls/recovers.*TLS with the broker failed: certificate verify failed" "$work/listen.err" ||
    fail "tls/recovers: no warning while the broker showed a certificate from the wrong CA"
grep -q "tls/recovers.*forwarding again" "$work/listen.err" ||
    fail "tls/recovers: not connected again once the broker showed the right certificate"
n=$(count "^tls/recovers {\"r\":" "$work/second.sub")
echo "tls/recovers: one warning, then forwarding again, $n colours arrived"
[ "$n" -ge 10 ] || fail "tls/recovers: only $n colours arrived after the broker's certificate was mended"
[ "$(count "tls/recovers.*TLS" "$work/listen.err")" -eq 1 ] || fail "tls/recovers: more than one warning"
# The password never shows.
! grep -q -- "$password" "$work/listen.err" "$work/listen.out" || fail "the password was printed"
echo "PASS"
