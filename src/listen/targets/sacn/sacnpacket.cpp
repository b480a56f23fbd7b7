// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sacnpacket.h"

#include "dmxconstants.h"
#include "sacnconstants.h"

#include <QtCore/qendian.h>

#include <cstring>

namespace Tintora::Listen {

namespace {

// Builds an E1.31 data packet in a zero-filled array of its final size, writing each field at its
// fixed offset, with numbers in big-endian order. Fields that are not written, such as the
// synchronisation universe, therefore stay zero. The three layers are nested, so each one's length
// runs from its own start to the end of the packet. The multicast group for a universe is worked
// out here too.
template<typename T> void putBigEndian(QByteArray &packet, qsizetype offset, T value)
{
    qToBigEndian(value, packet.data() + offset);
}

// With 3 slots the packet has 129 bytes, so the root layer at offset 16 has length 113 (0x71) and
// the field becomes 0x7071. The largest, 638 - 16 = 622, still fits in the 12 bits.
quint16 pduFlagsAndLength(qsizetype total, qsizetype pduOffset)
{
    return quint16(SacnPduFlags | quint16(total - pduOffset));
}

} // namespace

QByteArray sacnPacket(const SacnSource &source, int universe, quint8 sequence, quint8 options,
                      QByteArrayView slots)
{
    Q_ASSERT(!slots.isEmpty() && slots.size() <= DmxSlots);
    Q_ASSERT(universe >= SacnMinUniverse && universe <= SacnMaxUniverse);
    const qsizetype total = SacnHeaderBytes + slots.size();
    QByteArray packet(total, '\0');
    // Root layer.
    putBigEndian(packet, 0, SacnPreambleSize);
    putBigEndian(packet, 2, SacnPostambleSize);
    std::memcpy(packet.data() + 4, SacnPacketIdentifier, sizeof SacnPacketIdentifier);
    putBigEndian(packet, SacnRootPduOffset, pduFlagsAndLength(total, SacnRootPduOffset));
    putBigEndian(packet, 18, SacnVectorRootData);
    // Always 16 bytes, filling offsets 22 to 37 right up to the framing layer at 38.
    const QByteArray cid = source.cid.toRfc4122();
    std::memcpy(packet.data() + 22, cid.constData(), size_t(cid.size()));
    // Framing layer; the source name is NUL-padded to its 64 bytes.
    static_assert(sizeof SacnSourceName <= SacnSourceNameBytes);
    putBigEndian(packet, SacnFramingPduOffset, pduFlagsAndLength(total, SacnFramingPduOffset));
    putBigEndian(packet, 40, SacnVectorFramingData);
    std::memcpy(packet.data() + 44, SacnSourceName, sizeof SacnSourceName);
    packet[108] = char(source.priority);
    // 109-110: no synchronisation universe.
    packet[111] = char(sequence);
    packet[112] = char(options);
    putBigEndian(packet, 113, quint16(universe));
    // DMP layer: one set-property message, addresses from 0 in steps of 1, the START code then the slots.
    putBigEndian(packet, SacnDmpPduOffset, pduFlagsAndLength(total, SacnDmpPduOffset));
    packet[117] = char(SacnVectorDmpSetProperty);
    packet[118] = char(SacnDmpAddressDataType);
    // 119-120: first property address 0.
    putBigEndian(packet, 121, SacnDmpAddressIncrement);
    // The START code counts as a property value too: 3 slots give 4.
    putBigEndian(packet, 123, quint16(slots.size() + 1));
    packet[125] = char(DmxNullStartCode);
    std::memcpy(packet.data() + SacnHeaderBytes, slots.data(), size_t(slots.size()));
    return packet;
}

QHostAddress sacnMulticastGroup(int universe)
{
    // Universe 258 is 0x0102, which gives 239.255.1.2.
    return QHostAddress(SacnMulticastBase | quint32(universe));
}

} // namespace Tintora::Listen
