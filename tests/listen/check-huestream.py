#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Reads what the DTLS test server printed (tintora_test_dtls_psk_server) and checks the HueStream v2
messages, decoded from the published layout: the header ("HueStream", version 2.0, a sequence number,
RGB colour space), the entertainment configuration's id, and channels 0, 1 and 2, each with the colour
as three 16-bit values. Then what arrived against what was sent:
  - every colour sent arrives, in the order sent;
  - while the colour changes, 20 to 50 messages a second;
  - once it stands still, one keep-alive about every second (0.7 to 1.5 s apart).
Prints the figures.

usage: check-huestream.py SERVER-OUTPUT CONFIG-ID CHANGES STILL-SECONDS
CHANGES is the list of colours sent, one R,G,B each, comma-separated triples joined by spaces in one
argument; STILL-SECONDS how long the last one stood still before the end.
"""
import struct
import sys


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def decode(data, config_id):
    if len(data) != 16 + 36 + 3 * 7:
        fail(f"a message of {len(data)} bytes, not {16 + 36 + 3 * 7} for three channels")
    magic, major, minor, sequence, reserved1, space, reserved2 = struct.unpack(">9sBBBHBB", data[:16])
    if magic != b"HueStream" or (major, minor) != (2, 0) or space != 0 or reserved1 or reserved2:
        fail(f"a bad header: {data[:16].hex()}")
    if data[16:52] != config_id.encode():
        fail(f"the wrong entertainment configuration: {data[16:52]!r}")
    colours = []
    for n in range(3):
        channel, r, g, b = struct.unpack(">BHHH", data[52 + 7 * n:59 + 7 * n])
        if channel != n:
            fail(f"channel {channel} where {n} belongs")
        for v in (r, g, b):
            if v >> 8 != v & 0xFF:
                fail(f"a 16-bit value {v:#06x} that is no 8-bit value spread")
        colours.append((r >> 8, g >> 8, b >> 8))
    if len(set(colours)) != 1:
        fail(f"channels with different colours: {colours}")
    return sequence, colours[0]


def main():
    path, config_id, changes, still = sys.argv[1], sys.argv[2], sys.argv[3].split(), float(sys.argv[4])
    sent = [tuple(int(v) for v in c.split(",")) for c in changes]
    messages = []
    for line in open(path, encoding="ascii"):
        if line.startswith("message "):
            _, time, data = line.split()
            messages.append((float(time), *decode(bytes.fromhex(data), config_id)))
    if not messages:
        fail("no HueStream message arrived")
    for (_, a, _), (_, b, _) in zip(messages, messages[1:]):
        if b != (a + 1) % 256:
            fail(f"sequence {b} after {a}")
    arrived = []
    for _, _, colour in messages:
        if not arrived or arrived[-1] != colour:
            arrived.append(colour)
    if arrived != sent:
        missing = [c for c in sent if c not in arrived]
        fail(f"colours arrived as {arrived}, sent {sent}; missing {missing}")

    first = messages[0][0]
    last_change = next(t for t, _, c in messages if c == sent[-1])
    changing = [t for t, _, _ in messages if first <= t < last_change]
    rate = len(changing) / (last_change - first) if last_change > first else 0
    # The still part: from a second and a half after the last change, when streaming has ended.
    still_times = [t for t, _, _ in messages if t > last_change + 1.5]
    gaps = [b - a for a, b in zip(still_times, still_times[1:])]
    print(f"{len(messages)} messages, {len(arrived)} colours in order; {rate:.1f} messages/s while "
          f"the colour changed; keep-alives while still: {len(still_times)}, "
          f"gaps {min(gaps, default=0):.2f} to {max(gaps, default=0):.2f} s")
    if not 20 <= rate <= 50:
        fail(f"{rate:.1f} messages a second while the colour changed, not 20 to 50")
    if len(still_times) < still - 2.5 or any(not 0.7 <= g <= 1.5 for g in gaps):
        fail("no keep-alive about every second while the colour stood still")


if __name__ == "__main__":
    main()
