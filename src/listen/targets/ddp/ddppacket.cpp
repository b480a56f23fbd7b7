// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ddppacket.h"

#include "ddpconstants.h"
#include "forwardconstants.h"

#include <algorithm>

namespace Tintora::Listen {

namespace {

// Cuts one colour for a whole strip into DDP packets, each a header followed by repeated RGB
// triplets. The caller owns the sequence counter, which must live on between calls.
void appendBigEndian(QByteArray &packet, quint32 value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        packet.append(char((value >> shift) & 0xff));
}

} // namespace

QList<QByteArray> ddpPackets(const ForwardColour &colour, int leds, quint8 &sequence)
{
    Q_ASSERT(leds >= DdpMinLeds && leds <= DdpMaxLeds);
    const qsizetype total = qsizetype(leds) * RgbBytes;
    QList<QByteArray> packets;
    // The step of 1440 is a multiple of 3, so no pixel is split. 1000 LEDs make 3000 bytes:
    // packets of 1440, 1440 and 120 at offsets 0, 1440 and 2880, with push on the third only.
    for (qsizetype offset = 0; offset < total; offset += DdpMaxDataBytes) {
        const qsizetype length = std::min(DdpMaxDataBytes, total - offset);
        const bool last = offset + length == total;
        sequence = sequence >= DdpMaxSequence ? 1 : quint8(sequence + 1);
        QByteArray packet;
        packet.reserve(DdpHeaderBytes + length);
        packet.append(char(DdpFlagsVersion1 | (last ? DdpFlagPush : 0)))
            .append(char(sequence))
            .append(char(DdpTypeRgb8))
            .append(char(DdpDefaultOutputDevice));
        // Offsets can pass 65535, as 65535 LEDs take 196605 bytes, so they need all four bytes; a
        // length is 1440 at most.
        appendBigEndian(packet, quint32(offset), 4);
        appendBigEndian(packet, quint32(length), 2);
        for (qsizetype i = 0; i < length; i += RgbBytes)
            packet.append(char(colour.red)).append(char(colour.green)).append(char(colour.blue));
        packets.append(packet);
    }
    return packets;
}

} // namespace Tintora::Listen
