#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Added latency of tintora-listen --forward, from kernel timestamps on one interface.

    forwardlatency.py IFACE SECONDS

Captures on IFACE (the veth of tintora-listen's namespace) with a packet socket and SO_TIMESTAMPNS, so
both directions carry the kernel's time from the same clock: the moment a colour report came in (UDP to
port 8345, the first copy of each colour) and the moment each forwarded packet went out carrying that
colour: WLED realtime (UDP to 21324), DDP (UDP to 4048), MQTT (a TCP segment to 1883 with the JSON
payload), Hue (a DTLS application-data record to 2100: encrypted, so the colour cannot be read; the
first one that leaves after a report counts as its colour's, which holds as the report's own message
goes out at once while the 25-a-second repeats come 40 ms apart), sACN (UDP to 5568, the first slots
after the 126-byte header) and Art-Net (UDP to 6454, after the 18-byte header); for these two the first
universe's packet. Prints one line per target: name, count, median and 99th percentile (nearest rank) in
microseconds. Each report colour must be new, so that every colour names one report.
"""
import bisect
import math
import re
import socket
import struct
import sys
import time

ETH_P_ALL = 0x0003
SO_TIMESTAMPNS = getattr(socket, "SO_TIMESTAMPNS", 35)
PACKET_OUTGOING = 4
DTLS_APPLICATION_DATA = 23
# A Hue message later than this after a report is a repeat, not the report's own.
HUE_MATCH_NS = 20_000_000
MQTT_COLOUR = re.compile(rb'\{"r":(\d+),"g":(\d+),"b":(\d+)\}')


def nearest_rank(values, p):
    ordered = sorted(values)
    return ordered[max(0, math.ceil(p / 100 * len(ordered)) - 1)]


def main():
    iface, seconds = sys.argv[1], float(sys.argv[2])
    sock = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.htons(ETH_P_ALL))
    sock.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4 << 20)
    sock.bind((iface, 0))
    sock.settimeout(0.5)
    reports = {}
    sent = {"wled": {}, "ddp": {}, "mqtt": {}, "sacn": {}, "artnet": {}}
    hue = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            frame, ancillary, _, address = sock.recvmsg(65536, 1024)
        except socket.timeout:
            continue
        t = None
        for level, kind, value in ancillary:
            if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS:
                s, ns = struct.unpack("qq", value[:16])
                t = s * 1_000_000_000 + ns
        if t is None or len(frame) < 34 or frame[12:14] != b"\x08\x00":
            continue
        ip = frame[14:]
        header = (ip[0] & 0x0F) * 4
        protocol = ip[9]
        outgoing = address[2] == PACKET_OUTGOING
        if protocol == 17:
            dport = struct.unpack(">H", ip[header + 2:header + 4])[0]
            payload = ip[header + 8:]
            if not outgoing and dport == 8345:
                try:
                    colour = tuple(int(x) for x in payload.decode("ascii").split(","))
                except ValueError:
                    continue
                reports.setdefault(colour, t)
            elif outgoing and dport == 21324 and len(payload) >= 5:
                sent["wled"].setdefault(tuple(payload[2:5]), t)
            elif outgoing and dport == 4048 and len(payload) >= 13:
                sent["ddp"].setdefault(tuple(payload[10:13]), t)
            elif outgoing and dport == 2100 and payload[:1] == bytes([DTLS_APPLICATION_DATA]):
                hue.append(t)
            elif outgoing and dport == 5568 and len(payload) >= 129:
                sent["sacn"].setdefault(tuple(payload[126:129]), t)
            elif outgoing and dport == 6454 and len(payload) >= 21:
                sent["artnet"].setdefault(tuple(payload[18:21]), t)
        elif protocol == 6 and outgoing:
            dport = struct.unpack(">H", ip[header + 2:header + 4])[0]
            if dport != 1883:
                continue
            for match in MQTT_COLOUR.finditer(ip[header:]):
                sent["mqtt"].setdefault(tuple(int(x) for x in match.groups()), t)
    if hue:
        hue.sort()
        for colour, t in reports.items():
            i = bisect.bisect_left(hue, t)
            if i < len(hue) and hue[i] - t < HUE_MATCH_NS:
                sent.setdefault("hue", {})[colour] = hue[i]
    for target, packets in sent.items():
        latencies = [(packets[c] - reports[c]) / 1000 for c in packets if c in reports]
        if latencies:
            print("%s %d %.1f %.1f" % (target, len(latencies), nearest_rank(latencies, 50),
                                       nearest_rank(latencies, 99)))
        else:
            print("%s 0 nan nan" % target)
    print("reports %d" % len(reports))


if __name__ == "__main__":
    main()
