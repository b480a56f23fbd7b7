#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# tintora-listen against real UDP traffic between two private network namespaces: broadcast reports
# with control-byte and oversized datagrams among them, two listeners sharing the port, a multicast
# group, Ctrl-C and --seconds. Every datagram stays inside the namespaces made here.
#
# usage: listen-exchange.sh TINTORA_LISTEN
set -uo pipefail

listen=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/script-lib.sh
. "$here/../support/script-lib.sh"

port=8345
gap=0.2
if ! command -v python3 >/dev/null; then
    echo "SKIP: python3 is needed to send the reports; nothing was sent"
    exit 77
fi
enter_namespaces || exit $?
start_cleanup

fail() {
    echo "FAIL: $*"
    for f in "$work"/*; do
        echo "--- $(basename "$f")"
        cat -v "$f"
    done
    exit 1
}

# Listeners start straight from this array, never through a function, so that $! is their own pid
# (ip netns exec replaces itself with the command) and signals reach them.
rx=(ip netns exec "$NETNS_RX")
send() { ip netns exec "$NETNS_TX" python3 "$here/send-reports.py" "$@" || fail "sender failed"; }

# Waits until N sockets in the receiver's namespace are bound to the port.
wait_listeners() {
    for _ in $(seq 200); do
        [ "$("${rx[@]}" ss -Hlun "sport = :$port" | wc -l)" -ge "$1" ] && return 0
        sleep 0.05
    done
    fail "tintora-listen did not bind port $port"
}

# Waits for a listener to exit by itself and checks its status.
wait_exit() {
    local status=0
    wait_for_exit "$1" 15 || status=$?
    [ "$status" -ne 124 ] || fail "$2 did not stop"
    [ "$status" -eq 0 ] || fail "$2 exited with status $status"
}

# A malformed datagram full of terminal controls: ESC [31m, NUL, BEL, NUL, backslash, quote, newline.
evil=31322c1b5b33316d0007005c220a
# 200 bytes of 0x9b, the one-byte CSI: shown as the first 64 only.
long=$(printf '9b%.0s' $(seq 200))

echo "== broadcast, two listeners sharing the port: --json and text, --count 10"
"${rx[@]}" env COLORTERM=truecolor "$listen" --count 10 --json >"$work/json.out" 2>"$work/json.err" &
pids+=($!)
json_pid=$!
"${rx[@]}" env COLORTERM=truecolor "$listen" --count 10 >"$work/text.out" 2>"$work/text.err" &
pids+=($!)
text_pid=$!
wait_listeners 2
# The malformed ones go first, an empty datagram among them: --count counts well-formed reports only.
# 0,0,0 twice in a row: a still screen, where only the gap tells the ticks apart.
send "$NETNS_BROADCAST" $port $gap "raw:$evil" "raw:$long" raw: 255,128,0 0,0,0 0,0,0 255,255,255 7,42,100
wait_exit $json_pid "the --json listener"
wait_exit $text_pid "the text listener"
expected='{"from": "10.77.0.1", "port": 8345, "ticks": 5, "malformed": ["'$evil'", "'$long'", ""],
  "reports": [[255,128,0],[255,128,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[255,255,255],[255,255,255],
              [7,42,100],[7,42,100]],
  "tick_starts": [true,false,true,false,true,false,true,false,true,false]}'
python3 "$here/check-output.py" json "$work/json.out" "$expected" || fail "--json output"
python3 "$here/check-output.py" text "$work/text.out" "$expected" || fail "text output"

echo "== a listener that gets the processor late counts the sender's ticks, not its own reads"
# Stopped while a still screen's four ticks arrive, it then reads all eight reports at once.
"${rx[@]}" "$listen" --count 8 --json >"$work/late.out" 2>"$work/late.err" &
pids+=($!)
late_pid=$!
wait_listeners 1
kill -STOP $late_pid
send "$NETNS_BROADCAST" $port 0.125 9,9,9 9,9,9 9,9,9 9,9,9
kill -CONT $late_pid
wait_exit $late_pid "the listener stopped while reports came"
python3 "$here/check-output.py" json "$work/late.out" \
    '{"from": "10.77.0.1", "port": 8345, "ticks": 4, "malformed": [],
      "reports": [[9,9,9],[9,9,9],[9,9,9],[9,9,9],[9,9,9],[9,9,9],[9,9,9],[9,9,9]],
      "tick_starts": [true,false,true,false,true,false,true,false]}' ||
    fail "ticks read late"

echo "== multicast group 225.1.2.3"
"${rx[@]}" "$listen" --multicast --count 2 --json >"$work/multicast.out" 2>"$work/multicast.err" &
pids+=($!)
multicast_pid=$!
wait_listeners 1
send 225.1.2.3 $port $gap 1,2,3
wait_exit $multicast_pid "the multicast listener"
python3 "$here/check-output.py" json "$work/multicast.out" \
    '{"from": "10.77.0.1", "port": 8345, "ticks": 1, "malformed": [], "reports": [[1,2,3],[1,2,3]]}' ||
    fail "multicast output"

echo "== Ctrl-C prints the summary"
"${rx[@]}" "$listen" >"$work/sigint.out" 2>"$work/sigint.err" &
pids+=($!)
sigint_pid=$!
wait_listeners 1
send "$NETNS_BROADCAST" $port $gap 10,20,30 "raw:$evil"
for _ in $(seq 200); do
    [ "$(wc -l <"$work/sigint.out")" -ge 3 ] && break
    sleep 0.05
done
kill -INT $sigint_pid
wait_exit $sigint_pid "the listener stopped by SIGINT"
python3 "$here/check-output.py" text "$work/sigint.out" \
    '{"from": "10.77.0.1", "port": 8345, "ticks": 1, "malformed": ["'$evil'"], "reports": [[10,20,30],[10,20,30]]}' ||
    fail "output after SIGINT"

echo "== --seconds stops a quiet listener"
"${rx[@]}" "$listen" --seconds 0.3 --json >"$work/seconds.out" 2>"$work/seconds.err" &
pids+=($!)
wait_exit $! "the --seconds listener"
python3 "$here/check-output.py" json "$work/seconds.out" \
    '{"from": "10.77.0.1", "port": 8345, "ticks": 0, "malformed": [], "reports": []}' ||
    fail "--seconds output"

echo "PASS"
