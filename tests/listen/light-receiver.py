#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A stand-in for lights, written from the protocols' published layouts: receives WLED UDP realtime or DDP
packets on a port and prints one JSON line per packet with the kernel's receive time (SO_TIMESTAMPNS).
Run only inside a test's own network namespace.

usage: light-receiver.py wled|ddp|sacn|artnet ADDRESS PORT
ADDRESS may be an IPv6 address, a link-local one with its interface after "%".

WLED: byte 0 protocol (2 DRGB: colours from LED 0; 4 DNRGB: bytes 2-3 the start index, high byte first),
      byte 1 timeout in seconds, then R, G, B per LED.
DDP:  byte 0 flags (version in the top two bits, push in bit 0), byte 1 sequence (low 4 bits), byte 2 data
      type, byte 3 destination id, bytes 4-7 data offset, bytes 8-9 data length, both big-endian, then data.
sACN: bytes 4-15 "ASC-E1.17" and NULs, bytes 113-114 the universe, byte 125 the start code, then the
      slots (only the first pixel's colour is decoded).
Art-Net ArtDmx: "Art-Net" and a NUL, bytes 8-9 the OpCode 0x5000 (low byte first), bytes 14-15 the
      port-address (low byte first), bytes 16-17 the data length (high byte first), then the slots.
Each line: {"t": ns, "colour": [r,g,b] or null when the LEDs differ, "leds": n, ...protocol fields}.
"""
import json
import socket
import struct
import sys

SO_TIMESTAMPNS = getattr(socket, "SO_TIMESTAMPNS", 35)


def colours(data):
    if len(data) % 3:
        return None, 0
    leds = [tuple(data[i:i + 3]) for i in range(0, len(data), 3)]
    return (list(leds[0]) if leds and len(set(leds)) == 1 else None), len(leds)


def decode_wled(packet):
    protocol, timeout = packet[0], packet[1]
    if protocol == 2:
        colour, leds = colours(packet[2:])
        return {"protocol": "drgb", "timeout": timeout, "start": 0, "colour": colour, "leds": leds}
    if protocol == 4:
        start = (packet[2] << 8) | packet[3]
        colour, leds = colours(packet[4:])
        return {"protocol": "dnrgb", "timeout": timeout, "start": start, "colour": colour, "leds": leds}
    return {"protocol": "unknown %d" % protocol}


def decode_ddp(packet):
    flags, sequence, data_type, destination = packet[0], packet[1] & 0x0F, packet[2], packet[3]
    offset, length = struct.unpack(">IH", packet[4:10])
    data = packet[10:]
    colour, leds = colours(data)
    return {"version": flags >> 6, "push": bool(flags & 0x01), "sequence": sequence, "type": data_type,
            "destination": destination, "offset": offset, "length": length, "length_ok": length == len(data),
            "colour": colour, "leds": leds}


def decode_sacn(packet):
    if packet[4:16] != b"ASC-E1.17\0\0\0" or len(packet) < 129:
        return {"protocol": "not sACN"}
    return {"protocol": "sacn", "universe": (packet[113] << 8) | packet[114], "start_code": packet[125],
            "colour": list(packet[126:129]), "leds": (len(packet) - 126) // 3}


def decode_artnet(packet):
    if packet[:8] != b"Art-Net\0" or packet[8:10] != b"\x00\x50" or len(packet) < 21:
        return {"protocol": "not ArtDmx"}
    return {"protocol": "artnet", "universe": packet[14] | (packet[15] << 8),
            "length": (packet[16] << 8) | packet[17], "colour": list(packet[18:21])}


def main():
    kind, address, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    decode = {"wled": decode_wled, "ddp": decode_ddp, "sacn": decode_sacn, "artnet": decode_artnet}[kind]
    # getaddrinfo reads a link-local address's interface after "%" into the scope id.
    family, _, _, _, bound = socket.getaddrinfo(address, port, type=socket.SOCK_DGRAM)[0]
    sock = socket.socket(family, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 20)
    sock.bind(bound)
    print(json.dumps({"listening": port}), flush=True)
    while True:
        packet, ancillary, _, sender = sock.recvmsg(65536, 1024)
        t = None
        for level, kind_, value in ancillary:
            if level == socket.SOL_SOCKET and kind_ == SO_TIMESTAMPNS:
                seconds, nanoseconds = struct.unpack("qq", value[:16])
                t = seconds * 1_000_000_000 + nanoseconds
        line = decode(packet)
        line["t"] = t
        line["size"] = len(packet)
        line["from"] = sender[0]
        print(json.dumps(line), flush=True)


if __name__ == "__main__":
    main()
