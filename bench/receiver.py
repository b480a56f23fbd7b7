#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Prints one line per colour report received on UDP port 8345: the kernel's receive time
(seconds since the epoch, from SO_TIMESTAMPNS) and the payload. "listening" comes first.

    receiver.py [PORT]
"""
import socket
import struct
import sys

SO_TIMESTAMPNS = getattr(socket, "SO_TIMESTAMPNS", 35)
port = int(sys.argv[1]) if len(sys.argv) > 1 else 8345

sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
sock.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
sock.bind(("", port))
print("listening", flush=True)
while True:
    data, ancillary, _, _ = sock.recvmsg(512, 64)
    stamp = None
    for level, kind, value in ancillary:
        if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS:
            sec, nsec = struct.unpack("qq", value[:16])
            stamp = sec + nsec / 1e9
    print(f"{stamp:.6f} {data.decode(errors='replace')}", flush=True)
