#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Checks what reached the stand-in lights and the broker in forward-exchange.sh; exits 1 with a reason on
the first fault.

usage: check-forward.py main|faults WORKDIR
"""
import json
import os
import sys

RED, GREEN, BLUE = [255, 0, 0], [0, 255, 0], [0, 0, 255]
BURST = [[i, 100, 200] for i in range(1, 11)]
MIN_INTERVAL_NS = 100_000_000
# Kernel receive times on the far side carry the network's jitter: the same allowance both ways.
SLACK_NS = 15_000_000


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def read_jsonl(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def packets(workdir, name):
    return [p for p in read_jsonl(os.path.join(workdir, name + ".jsonl")) if "t" in p]


def updates(packet_list, per_update):
    """Groups the packets of one update (sent back to back) and checks each group is complete."""
    if len(packet_list) % per_update:
        fail("%d packets, not a multiple of %d" % (len(packet_list), per_update))
    groups = [packet_list[i:i + per_update] for i in range(0, len(packet_list), per_update)]
    for g in groups:
        if len({tuple(p["colour"] or []) for p in g}) != 1 or g[0]["colour"] is None:
            fail("an update whose packets disagree: %r" % g)
    return [(g[0]["t"], g[0]["colour"], g) for g in groups]


def collapse(colours):
    out = []
    for c in colours:
        if not out or out[-1] != c:
            out.append(c)
    return out


def check_sequence(name, colours):
    """Red, green, blue, then some of the burst in order, ending with its last colour."""
    seq = collapse(colours)
    if seq[:3] != [RED, GREEN, BLUE]:
        fail("%s: colours begin %r" % (name, seq[:4]))
    rest = seq[3:]
    if not rest or rest[-1] != BURST[-1] or any(c not in BURST for c in rest):
        fail("%s: after blue %r, expected part of the burst ending in %r" % (name, rest, BURST[-1]))
    if [BURST.index(c) for c in rest] != sorted(BURST.index(c) for c in rest):
        fail("%s: burst out of order %r" % (name, rest))
    # The ten colours come within about 150 ms, --min-interval 100 ms lets through at most three.
    if len(rest) > 3:
        fail("%s: %d of the burst's colours went out, the rate limit allows 3 at most" % (name, len(rest)))
    return seq


def check_pacing(name, ups, keep_alive_ns):
    times = [t for t, _, _ in ups]
    gaps = [b - a for a, b in zip(times, times[1:])]
    if min(gaps) < MIN_INTERVAL_NS - SLACK_NS:
        fail("%s: two updates %.1f ms apart, below --min-interval" % (name, min(gaps) / 1e6))
    reds = [u for u in ups if u[1] == RED]
    if keep_alive_ns >= 1_000_000_000 and len(reds) != 1:
        fail("%s: red went out %d times; four ticks of a still screen are one update" % (name, len(reds)))
    # While the screen stays blue, the colour goes again before the lights' timeout.
    blue = [t for t, c, _ in ups if c == BLUE]
    blue_gaps = [b - a for a, b in zip(blue, blue[1:])]
    if len(blue) < 3:
        fail("%s: blue went out %d times over 2.6 s of a still screen, keep-alives missing" % (name, len(blue)))
    # Due every keep_alive_ns, half the lights' timeout: a loaded machine may be late, but not by half.
    if max(blue_gaps) > keep_alive_ns * 3 / 2:
        fail("%s: %.0f ms without an update while still, keep-alive every %.0f ms"
             % (name, max(blue_gaps) / 1e6, keep_alive_ns / 1e6))


def summary_of(workdir, name):
    lines = read_jsonl(os.path.join(workdir, name + ".out"))
    if not lines or "summary" not in lines[-1]:
        fail("%s: no summary at the end" % name)
    return {f["target"]: f for f in lines[-1]["summary"].get("forward", [])}


def warnings(workdir, name, target):
    with open(os.path.join(workdir, name + ".err")) as f:
        lines = f.read().splitlines()
    return ([l for l in lines if target in l and "said once" in l],
            [l for l in lines if target in l and "forwarding again" in l])


def subscriber(workdir, name):
    """Lines "time retained topic payload" of mosquitto_sub."""
    out = []
    path = os.path.join(workdir, name + ".sub")
    with open(path) as f:
        for line in f:
            t, retained, topic, payload = line.rstrip("\n").split(" ", 3)
            out.append((float(t), retained == "1", topic, payload))
    return out


def check_main(workdir):
    summaries = summary_of(workdir, "forward")

    wled = packets(workdir, "wled")
    for p in wled:
        if (p["protocol"], p["timeout"], p["leds"], p["size"]) != ("drgb", 2, 30, 92):
            fail("wled: not a DRGB packet of 30 LEDs with timeout 2: %r" % p)
    wled_ups = updates(wled, 1)
    check_sequence("wled", [c for _, c, _ in wled_ups])
    check_pacing("wled", wled_ups, 1_000_000_000)

    big = packets(workdir, "wled1000")
    big_ups = updates(big, 3)
    for _, _, g in big_ups:
        layout = [(p["protocol"], p["timeout"], p["start"], p["leds"]) for p in g]
        if layout != [("dnrgb", 1, 0, 489), ("dnrgb", 1, 489, 489), ("dnrgb", 1, 978, 22)]:
            fail("wled1000: DNRGB layout %r" % layout)
    check_sequence("wled1000", [c for _, c, _ in big_ups])
    check_pacing("wled1000", big_ups, 500_000_000)

    ddp = packets(workdir, "ddp")
    ddp_ups = updates(ddp, 2)
    expected_sequence = 0
    for _, _, g in ddp_ups:
        layout = [(p["version"], p["push"], p["type"], p["destination"], p["offset"], p["length"], p["length_ok"])
                  for p in g]
        if layout != [(1, False, 0x0B, 1, 0, 1440, True), (1, True, 0x0B, 1, 1440, 360, True)]:
            fail("ddp: layout %r" % layout)
        for p in g:
            expected_sequence = expected_sequence % 15 + 1
            if p["sequence"] != expected_sequence:
                fail("ddp: sequence %d, expected %d" % (p["sequence"], expected_sequence))
    check_sequence("ddp", [c for _, c, _ in ddp_ups])
    check_pacing("ddp", ddp_ups, 1_000_000_000)

    messages = subscriber(workdir, "mqtt")
    colours = [m for m in messages if m[2] == "tintora/colour"]
    if any(m[1] for m in colours):
        fail("mqtt: a colour was published retained")
    published = [json.loads(m[3]) for m in colours]
    published = [[p["r"], p["g"], p["b"]] for p in published]
    # No keep-alive over MQTT: every message is a new colour.
    if collapse(published) != published:
        fail("mqtt: a repeat was published: %r" % published)
    check_sequence("mqtt", published)
    times = [m[0] for m in colours]
    if min(b - a for a, b in zip(times, times[1:])) < (MIN_INTERVAL_NS - SLACK_NS) / 1e9:
        fail("mqtt: two messages closer than --min-interval")
    configs = [m for m in messages if m[2].startswith("homeassistant/sensor/") and m[2].endswith("/config")]
    if len(configs) != 1:
        fail("mqtt: expected one discovery config, got %r" % configs)
    retained = subscriber(workdir, "retained")
    if len(retained) != 1 or not retained[0][1] or retained[0][2:] != configs[0][2:]:
        fail("mqtt: the discovery config is not retained: %r" % retained)
    config = json.loads(configs[0][3])
    if config.get("state_topic") != "tintora/colour" or config.get("unique_id") not in configs[0][2]:
        fail("mqtt: discovery config %r" % config)

    expected_counts = {"wled://10.77.0.1:21324?leds=30&timeout=2": len(wled_ups),
                       "wled://10.77.0.1:21325?leds=1000&timeout=1": len(big_ups),
                       "ddp://10.77.0.1:4048?leds=600": len(ddp_ups),
                       "mqtt://10.77.0.1:1883/tintora/colour": len(colours)}
    for target, sent in expected_counts.items():
        s = summaries.get(target)
        if s is None:
            fail("no summary for %s in %r" % (target, list(summaries)))
        if s["sent"] != sent or s["errors"] != 0:
            fail("%s: summary %r, but %d updates arrived" % (target, s, sent))
        # Red's three repeat ticks and blue's twenty at least.
        if s["repeats"] < 20:
            fail("%s: only %d repeats skipped" % (target, s["repeats"]))
        if target.startswith("mqtt") and s["keep_alives"] != 0:
            fail("mqtt: keep-alives %r" % s)
    refused = "wled://10.77.0.1:9?leds=3&timeout=2"
    if summaries[refused]["errors"] < 1:
        fail("the refusing target counted no error: %r" % summaries[refused])
    said, _ = warnings(workdir, "forward", refused)
    if len(said) != 1:
        fail("the refusing target was warned about %d times, not once: %r" % (len(said), said))
    for target in expected_counts:
        said, _ = warnings(workdir, "forward", target)
        if said:
            fail("%s: unexpected warning %r" % (target, said))


def check_faults(workdir):
    summaries = summary_of(workdir, "faults")
    mqtt = "mqtt://10.77.0.1:1884/tintora/fault"
    said, again = warnings(workdir, "faults", mqtt)
    # Down at start, then the restart: two runs of failures, each warned once and each ended.
    if len(said) != 2 or len(again) != 2:
        fail("broker faults: %d warnings and %d recoveries, expected 2 and 2: %r" % (len(said), len(again), said + again))
    for name in ("up", "restarted"):
        if not subscriber(workdir, name):
            fail("nothing published after the broker %s" % ("came up" if name == "up" else "restarted"))
    if summaries[mqtt]["errors"] < 1 or summaries[mqtt]["sent"] < 2:
        fail("broker faults: summary %r" % summaries[mqtt])

    nowhere = "ddp://nowhere.test:4048?leds=3"
    said, _ = warnings(workdir, "faults", nowhere)
    if len(said) != 1 or "cannot look up" not in said[0]:
        fail("an unknown host was warned about %r" % said)
    if summaries[nowhere]["sent"] != 0:
        fail("sent to an unknown host: %r" % summaries[nowhere])

    # The named WLED target went on undisturbed while the broker was away: every tick's new colour was
    # sent (or, on a loaded machine, replaced by the next within --min-interval), and all of it arrived.
    named_target = "wled://lights.test:21326?leds=3&timeout=2"
    named = summaries[named_target]
    arrived = updates(packets(workdir, "named"), 1)
    ticks = read_jsonl(os.path.join(workdir, "faults.out"))[-1]["summary"]["ticks"]
    # Each tick is sent, skipped as a repeat or replaced; a colour still held at the end is none of these.
    accounted = named["sent"] - named["keep_alives"] + named["replaced"] + named["repeats"]
    if not ticks - 1 <= accounted <= ticks or named["sent"] < ticks // 2:
        fail("lights.test: %r over %d ticks" % (named, ticks))
    if len(arrived) != named["sent"]:
        fail("lights.test: %d updates sent, %d arrived" % (named["sent"], len(arrived)))
    said, _ = warnings(workdir, "faults", "wled://lights.test")
    if said or named["errors"] != 0:
        fail("lights.test failed: %r" % said)


def main():
    {"main": check_main, "faults": check_faults}[sys.argv[1]](sys.argv[2])


if __name__ == "__main__":
    main()
