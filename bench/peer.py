#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The same job the way a user would write it in Python, for the steady-state benchmark.

Every 125 ms: grab the central fifth of the screen with Pillow, take its centre pixel and
broadcast it as "R,G,B" twice from port 8345 to port 8345 of the broadcast address.

    peer.py BROADCAST_ADDRESS

Only ever run it inside a private network namespace (run-steady-state.sh makes one).
"""
import os
import socket
import sys
import time

from PIL import ImageGrab

PORT = 8345
PERIOD = 0.125

broadcast = sys.argv[1]
display = os.environ["DISPLAY"]

sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
sock.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
sock.bind(("", PORT))

screen = ImageGrab.grab(xdisplay=display).size
w, h = screen[0] // 5, screen[1] // 5
left, top = int(screen[0] * 0.4), int(screen[1] * 0.4)
region = (left, top, left + w, top + h)

next_tick = time.monotonic()
while True:
    picture = ImageGrab.grab(bbox=region, xdisplay=display)
    r, g, b = picture.getpixel((picture.width // 2, picture.height // 2))[:3]
    payload = f"{r},{g},{b}".encode()
    sock.sendto(payload, (broadcast, PORT))
    sock.sendto(payload, (broadcast, PORT))
    next_tick += PERIOD
    time.sleep(max(0.0, next_tick - time.monotonic()))
