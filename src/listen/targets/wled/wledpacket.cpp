// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "wledpacket.h"

#include "forwardconstants.h"
#include "wledconstants.h"

#include <algorithm>

namespace Tintora::Listen {

namespace {

// Builds the packets that give a whole strip one colour, choosing by the LED count between a
// single packet without a start index and a series of indexed ones.
void appendColour(QByteArray &packet, const ForwardColour &colour, int leds)
{
    for (int i = 0; i < leds; ++i)
        packet.append(char(colour.red)).append(char(colour.green)).append(char(colour.blue));
}

} // namespace

QList<QByteArray> wledPackets(const ForwardColour &colour, int leds, int timeoutSeconds)
{
    Q_ASSERT(leds >= WledMinLeds && leds <= WledMaxLeds);
    const char timeout = char(timeoutSeconds);
    if (leds <= WledDrgbMaxLeds) {
        QByteArray packet;
        packet.reserve(WledDrgbHeaderBytes + leds * RgbBytes);
        packet.append(char(WledProtocolDrgb)).append(timeout);
        appendColour(packet, colour, leds);
        return { packet };
    }
    QList<QByteArray> packets;
    // 1000 LEDs take three packets, starting at 0, 489 and 978, with 489, 489 and 22 LEDs.
    for (int start = 0; start < leds; start += WledDnrgbMaxLedsPerPacket) {
        const int count = std::min(WledDnrgbMaxLedsPerPacket, leds - start);
        QByteArray packet;
        packet.reserve(WledDnrgbHeaderBytes + count * RgbBytes);
        // A start of 489 (0x01e9) is sent as 0x01, 0xe9. The limit of 65535 LEDs keeps each start
        // within these two bytes.
        packet.append(char(WledProtocolDnrgb))
            .append(timeout)
            .append(char(start >> 8))
            .append(char(start & 0xff));
        appendColour(packet, colour, count);
        packets.append(packet);
    }
    return packets;
}

} // namespace Tintora::Listen
