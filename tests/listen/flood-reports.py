#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Floods a listener with colour reports from many senders, as anyone on its network could: each
datagram is built whole (IP and UDP headers) on a raw socket, so its source address and port can be
anything. Run only inside a test's own network namespace; needs CAP_NET_RAW there.

usage: flood-reports.py LISTENER_PID DEST PORT REPORTS SPOOFED
Sends REPORTS reports to DEST:PORT. SPOOFED of them come from as many senders, one report each (from
10.78.0.0/16, several ports per address); the rest from four steady senders (10.79.0.1 to .4, port
PORT), in turn, a new colour each time, so that every one starts a tick.

It goes as fast as the listener reads: the listener's receive queue, read from /proc/LISTENER_PID/net/udp
(its own namespace's table), is kept under half of what the kernel would queue, so nothing is dropped
for want of room. Prints the datagrams sent and the socket's drop count as JSON at the end.
"""
import json
import socket
import struct
import sys
import time

# Half of the kernel's default receive buffer (net.core.rmem_default, 212992), in the bytes the queue
# counts (each datagram's whole buffer, far more than its payload).
QUEUE_LIMIT = 100 * 1024
CHECK_EVERY = 32
STEADY = [socket.inet_aton("10.79.0.%d" % n) for n in range(1, 5)]


def queue_state(pid, port):
    """The receive queue in bytes and the drop count of the UDP sockets bound to PORT."""
    queued = drops = 0
    with open("/proc/%d/net/udp" % pid, encoding="ascii") as table:
        next(table)
        for line in table:
            fields = line.split()
            if int(fields[1].split(":")[1], 16) != port:
                continue
            queued += int(fields[4].split(":")[1], 16)
            drops += int(fields[12])
    return queued, drops


def datagram(source, sport, dest, dport, payload):
    # Length, identification and header checksum are the kernel's to fill in; no UDP checksum (0).
    ip = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 0, 0, 0, 64, socket.IPPROTO_UDP, 0, source, dest)
    udp = struct.pack("!HHHH", sport, dport, 8 + len(payload), 0)
    return ip + udp + payload


def spoofed(k):
    """The k-th of the many senders: an address of 10.78.0.0/16 and a port, distinct pairs for every k."""
    address = struct.pack("!BBBB", 10, 78, (k >> 8) & 0xFF, k & 0xFF)
    return address, 20000 + (k >> 16)


def main():
    pid, dest, port = int(sys.argv[1]), socket.inet_aton(sys.argv[2]), int(sys.argv[3])
    reports, spoofed_count = int(sys.argv[4]), int(sys.argv[5])
    sock = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_RAW)
    every = reports // spoofed_count if spoofed_count else 0
    next_spoofed = 0
    for i in range(reports):
        colour = b"%d,%d,%d" % (i & 0xFF, (i >> 8) & 0xFF, (i >> 16) & 0xFF)
        if every and i % every == 0 and next_spoofed < spoofed_count:
            source, sport = spoofed(next_spoofed)
            next_spoofed += 1
        else:
            source, sport = STEADY[i % len(STEADY)], port
        sock.sendto(datagram(source, sport, dest, port, colour), (sys.argv[2], 0))
        if i % CHECK_EVERY == 0:
            while queue_state(pid, port)[0] > QUEUE_LIMIT:
                time.sleep(0.0002)
    while queue_state(pid, port)[0] > 0:
        time.sleep(0.01)
    print(json.dumps({"sent": reports, "spoofed": next_spoofed, "drops": queue_state(pid, port)[1]}))


if __name__ == "__main__":
    main()
