#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Reads DMX universes back from olad's HTTP interface (get_dmx) until they hold what is expected.
Run only inside the test's own network namespace, where olad listens on 127.0.0.1.

usage: ola-universe.py [--hold SECONDS] HTTP_PORT TIMEOUT UNIVERSE=LAYOUT...
LAYOUT is ZEROS:PIXELS:R,G,B[:PAD]: ZEROS slots of 0, then PIXELS times R, G, B, then PAD more zero slots
(Art-Net's padding to an even length). The values must match exactly, length included. Exits 1 with what
was last seen when a universe does not get there within TIMEOUT seconds, or with --hold, when it does
not stay there for SECONDS after.
"""
import json
import sys
import time
import urllib.request


def expected(layout):
    parts = layout.split(":")
    zeros, pixels = int(parts[0]), int(parts[1])
    colour = [int(v) for v in parts[2].split(",")]
    pad = int(parts[3]) if len(parts) > 3 else 0
    return [0] * zeros + colour * pixels + [0] * pad


def read(port, universe):
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/get_dmx?u={universe}", timeout=5) as reply:
        return json.load(reply)["dmx"]


def main():
    args = sys.argv[1:]
    hold = None
    if args[0] == "--hold":
        hold = float(args[1])
        args = args[2:]
    port, timeout = int(args[0]), float(args[1])
    wanted = {}
    for item in args[2:]:
        universe, layout = item.split("=", 1)
        wanted[int(universe)] = expected(layout)
    deadline = time.monotonic() + timeout
    holding_until = None
    seen = {}
    while True:
        for universe in wanted:
            seen[universe] = read(port, universe)
        matches = all(seen[u] == v for u, v in wanted.items())
        now = time.monotonic()
        if holding_until is not None:
            # From the first match on, every read must match until the hold is over.
            if not matches:
                print(f"changed {hold - (holding_until - now):.1f} s into the hold")
                break
            if now >= holding_until:
                return 0
        elif matches:
            if hold is None:
                return 0
            holding_until = now + hold
        elif now > deadline:
            break
        time.sleep(0.05)
    for universe, values in wanted.items():
        if seen[universe] != values:
            print(f"universe {universe}: wanted {len(values)} slots {values[:12]}...{values[-6:]}, "
                  f"got {len(seen[universe])} slots {seen[universe][:12]}...{seen[universe][-6:]}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
