#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Sends colour reports the way Tintora does: from the report port to DEST on the same port, each
report twice back to back, then a pause of GAP seconds. Run only inside a test's own network namespace.

usage: send-reports.py DEST PORT GAP ITEM...
ITEM is a report such as 255,128,0 (sent twice), or raw:HEX for one datagram of arbitrary bytes.
"""
import socket
import sys
import time


def main():
    dest, port, gap = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    sock.bind(("", port))
    for item in sys.argv[4:]:
        if item.startswith("raw:"):
            sock.sendto(bytes.fromhex(item[4:]), (dest, port))
            continue
        report = item.encode("ascii")
        sock.sendto(report, (dest, port))
        sock.sendto(report, (dest, port))
        time.sleep(gap)


if __name__ == "__main__":
    main()
