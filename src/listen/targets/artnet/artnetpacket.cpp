// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "artnetpacket.h"

#include "artnetconstants.h"
#include "dmxconstants.h"

#include <algorithm>
#include <cstring>

namespace Tintora::Listen {

QByteArray artDmxPacket(int portAddress, quint8 sequence, QByteArrayView slots)
{
    Q_ASSERT(!slots.isEmpty() && slots.size() <= DmxSlots);
    Q_ASSERT(portAddress >= ArtNetMinUniverse && portAddress <= ArtNetMaxUniverse);
    const qsizetype length = std::max<qsizetype>(ArtNetMinDataBytes, slots.size() + slots.size() % 2);
    QByteArray packet(ArtNetHeaderBytes + length, '\0');
    std::memcpy(packet.data(), ArtNetId, sizeof ArtNetId);
    // The opcode is little-endian, every other number big-endian.
    packet[8] = char(ArtNetOpDmx & 0xff);
    packet[9] = char(ArtNetOpDmx >> 8);
    packet[10] = char(ArtNetProtocolVersion >> 8);
    packet[11] = char(ArtNetProtocolVersion & 0xff);
    packet[12] = char(sequence);
    // 13: the physical input port, informational; there is none.
    // SubUni: sub-net in the high nibble, universe in the low one; then the net.
    packet[14] = char(portAddress & 0xff);
    packet[15] = char(portAddress >> 8);
    packet[16] = char(length >> 8);
    packet[17] = char(length & 0xff);
    std::memcpy(packet.data() + ArtNetHeaderBytes, slots.data(), size_t(slots.size()));
    return packet;
}

} // namespace Tintora::Listen
