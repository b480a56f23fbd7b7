#!/usr/bin/env python3
"""A stand-in for lights, written from the protocols' published layouts: receives WLED UDP realtime or DDP
packets on a port and prints one JSON line per packet with the kernel's receive time (SO_TIMESTAMPNS).
Run only inside a test's own network namespace.

usage: light-receiver.py wled|ddp ADDRESS PORT

WLED: byte 0 protocol (2 DRGB: colours from LED 0; 4 DNRGB: bytes 2-3 the start index, high byte first),
      byte 1 timeout in seconds, then R, G, B per LED.
DDP:  byte 0 flags (version in the top two bits, push in bit 0), byte 1 sequence (low 4 bits), byte 2 data
      type, byte 3 destination id, bytes 4-7 data offset, bytes 8-9 data length, both big-endian, then data.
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


def main():
    kind, address, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    decode = decode_wled if kind == "wled" else decode_ddp
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 20)
    sock.bind((address, port))
    print(json.dumps({"listening": port}), flush=True)
    while True:
        packet, ancillary, _, _ = sock.recvmsg(65536, 1024)
        t = None
        for level, kind_, value in ancillary:
            if level == socket.SOL_SOCKET and kind_ == SO_TIMESTAMPNS:
                seconds, nanoseconds = struct.unpack("qq", value[:16])
                t = seconds * 1_000_000_000 + nanoseconds
        line = decode(packet)
        line["t"] = t
        line["size"] = len(packet)
        print(json.dumps(line), flush=True)


if __name__ == "__main__":
    main()
