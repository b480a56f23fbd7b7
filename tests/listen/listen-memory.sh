#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# tintora-listen's memory does not grow with what arrives: a million reports, a hundred thousand of them
# from as many spoofed senders (distinct address and port), sent as fast as it reads them, between two
# private network namespaces. Its resident size (VmRSS) is taken after a warm-up and again after the
# flood; the growth must stay under a wide bound, far below what keeping every sender and every interval
# costs. A bound, not a benchmark: the figures are printed.
#
# usage: listen-memory.sh TINTORA_LISTEN
set -uo pipefail

listen=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/script-lib.sh
. "$here/../support/script-lib.sh"

port=8345
warmup_reports=20000
flood_reports=1000000
spoofed_senders=100000
# Kept per sender and per interval, as the listener once did, the flood adds about 20 MB.
max_growth_kb=4096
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
        tail -c 4000 "$f" | cat -v
    done
    exit 1
}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# The listener's lines go to tail, which keeps its summary: a million lines are not worth a file.
# Started straight from the command, never through a function, so that $! is the listener itself.
ip netns exec "$NETNS_RX" "$listen" --json > >(tail -n 1 >"$work/summary.json") 2>"$work/listen.err" &
pids+=($!)
listen_pid=$!
for _ in $(seq 200); do
    [ "$(ip netns exec "$NETNS_RX" ss -Hlun "sport = :$port" | wc -l)" -ge 1 ] && break
    sleep 0.05
done
[ "$(ip netns exec "$NETNS_RX" ss -Hlun "sport = :$port" | wc -l)" -ge 1 ] ||
    fail "tintora-listen did not bind port $port"

flood() { # reports spoofed-senders
    ip netns exec "$NETNS_TX" python3 "$here/flood-reports.py" "$listen_pid" "$NETNS_RX_ADDR" $port "$@" ||
        fail "the sender failed"
}

echo "== warm-up: $warmup_reports reports from the four steady senders"
flood $warmup_reports 0 >"$work/warmup.json"
kill -0 "$listen_pid" 2>/dev/null || fail "tintora-listen ended during the warm-up"
before=$(rss_kb "$listen_pid")

echo "== flood: $flood_reports reports, $spoofed_senders of them from as many spoofed senders"
flood $flood_reports $spoofed_senders >"$work/flood.json"
kill -0 "$listen_pid" 2>/dev/null || fail "tintora-listen ended during the flood"
after=$(rss_kb "$listen_pid")
growth=$((after - before))
echo "VmRSS: $before kB after the warm-up, $after kB after the flood, growth $growth kB (bound $max_growth_kb kB)"
echo "sender: $(cat "$work/flood.json")"

kill -INT "$listen_pid"
status=0
wait_for_exit "$listen_pid" 30 || status=$?
[ "$status" -ne 124 ] || fail "tintora-listen did not stop on SIGINT"
[ "$status" -eq 0 ] || fail "tintora-listen exited with status $status"
# tail writes the summary once its input ends, just after the listener.
for _ in $(seq 100); do
    [ -s "$work/summary.json" ] && break
    sleep 0.05
done
echo "summary: $(cat "$work/summary.json")"

# Every report was read, or the flood did not test what it says.
python3 - "$work/summary.json" $((warmup_reports + flood_reports)) <<'EOF' || fail "the listener's summary"
import json, sys
summary = json.load(open(sys.argv[1]))["summary"]
if summary["reports"] != int(sys.argv[2]):
    sys.exit("the listener read %d reports of %s" % (summary["reports"], sys.argv[2]))
EOF
[ "$growth" -lt "$max_growth_kb" ] ||
    fail "tintora-listen grew by $growth kB over the flood, more than $max_growth_kb kB"
# The cap on senders followed was reached, and said so once.
[ "$(grep -c 'senders at once' "$work/listen.err")" -eq 1 ] ||
    fail "no single warning that senders beyond the cap are not followed"

echo "PASS"
