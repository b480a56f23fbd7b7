#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

r"""Checks what tintora-listen printed in the exchange test; exits 1 with a reason on the first fault.

usage: check-output.py json FILE EXPECTED_JSON
       check-output.py text FILE EXPECTED_JSON
EXPECTED_JSON: {"reports": [[r,g,b], ...], "tick_starts": [...], "malformed": [HEX, ...],
                "from": "10.77.0.1", "port": 8345, "ticks": N}
Malformed datagrams are given as the hex of their bytes; their expected escaped form is worked out here,
independently of the program: printable ASCII kept, \\ and \" for backslash and quote, \xNN for the
rest, the first 64 bytes only.
"""
import json
import re
import sys


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def escaped(datagram):
    out = ""
    for byte in datagram[:64]:
        if byte in b'\\"':
            out += "\\" + chr(byte)
        elif 0x20 <= byte < 0x7F:
            out += chr(byte)
        else:
            out += "\\x%02x" % byte
    return out


def expected_malformed(expected):
    return [[escaped(bytes.fromhex(h)), len(bytes.fromhex(h))] for h in expected["malformed"]]


def check_json(lines, expected):
    objects = []
    for line in lines:
        try:
            objects.append(json.loads(line))
        except ValueError:
            fail("not a JSON line: %r" % line)
    if not objects or "summary" not in objects[-1]:
        fail("no summary at the end")
    summary = objects[-1]["summary"]
    reports = [o for o in objects[:-1] if "red" in o]
    malformed = [o for o in objects[:-1] if "malformed" in o]
    if len(reports) + len(malformed) != len(objects) - 1:
        fail("lines that are neither report nor malformed")
    for o in objects[:-1]:
        if o["from"] != expected["from"] or o["port"] != expected["port"]:
            fail("wrong sender in %r" % o)
        if not re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}([+-]\d\d:\d\d|Z)", o["time"]):
            fail("time without milliseconds or offset: %r" % o["time"])
    got = [[o["red"], o["green"], o["blue"]] for o in reports]
    if got != expected["reports"]:
        fail("reports %r, expected %r" % (got, expected["reports"]))
    starts = [o["tick_start"] for o in reports]
    if "tick_starts" in expected and starts != expected["tick_starts"]:
        fail("tick starts %r, expected %r" % (starts, expected["tick_starts"]))
    got = [[o["malformed"], o["size"]] for o in malformed]
    if got != expected_malformed(expected):
        fail("malformed %r, expected %r" % (got, expected_malformed(expected)))
    if [o["truncated"] for o in malformed] != [len(h) > 128 for h in expected["malformed"]]:
        fail("truncation flags %r" % malformed)
    if summary["reports"] != len(expected["reports"]) or summary["malformed"] != len(expected["malformed"]):
        fail("summary counts %r" % summary)
    if summary["ticks"] != expected["ticks"]:
        fail("summary ticks %r, expected %d" % (summary["ticks"], expected["ticks"]))
    intervals = summary["tick_interval_ms"]
    if expected["ticks"] >= 2:
        if intervals is None or intervals["count"] != expected["ticks"] - 1:
            fail("summary intervals %r" % intervals)
        if not 0 < intervals["median"] <= intervals["p99"]:
            fail("summary interval figures %r" % intervals)
    rate = summary["reports_per_second"]
    if not summary["seconds"] > 0 or abs(rate - len(expected["reports"]) / summary["seconds"]) > 1e-6 * rate + 1e-9:
        fail("summary rate %r" % summary)


def check_text(lines, expected):
    prefix = r"\d\d:\d\d:\d\d\.\d{3}  " + re.escape("%s:%d" % (expected["from"], expected["port"])) + "  "
    reports = []
    malformed = []
    body = lines[: lines.index("--- summary")] if "--- summary" in lines else fail("no summary")
    for line in body:
        m = re.fullmatch(prefix + r"(\d+),(\d+),(\d+)", line)
        if m:
            reports.append([int(v) for v in m.groups()])
            continue
        m = re.fullmatch(prefix + r'malformed, (\d+) bytes: "(.*)"( \(first 64 shown\))?', line)
        if not m:
            fail("unexpected line %r" % line)
        malformed.append([m.group(2), int(m.group(1))])
    if reports != expected["reports"]:
        fail("reports %r, expected %r" % (reports, expected["reports"]))
    # The text form keeps the escapes of a quoted string; the JSON form holds the same escaped bytes.
    if malformed != expected_malformed(expected):
        fail("malformed %r, expected %r" % (malformed, expected_malformed(expected)))
    summary = lines[lines.index("--- summary") + 1:]
    wanted = [
        "reports received:    %d" % len(expected["reports"]),
        "malformed datagrams: %d" % len(expected["malformed"]),
        "ticks:               %d" % expected["ticks"],
    ]
    for w in wanted:
        if w not in summary:
            fail("summary lacks %r: %r" % (w, summary))


def main():
    mode, path, expected = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
    with open(path, "rb") as f:
        data = f.read()
    # Nothing from a datagram may reach the terminal as a control character.
    for i, byte in enumerate(data):
        if (byte < 0x20 and byte != 0x0A) or byte >= 0x7F:
            fail("byte 0x%02x at offset %d of the output" % (byte, i))
    if not data.endswith(b"\n"):
        fail("output does not end with a line end")
    lines = data.decode("ascii").split("\n")[:-1]
    (check_json if mode == "json" else check_text)(lines, expected)
    print("ok: %s output of %d lines" % (mode, len(lines)))


if __name__ == "__main__":
    main()
