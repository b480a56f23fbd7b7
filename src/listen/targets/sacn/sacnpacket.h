// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qbytearray.h>
#include <QtCore/qbytearrayview.h>
#include <QtCore/quuid.h>
#include <QtNetwork/qhostaddress.h>

namespace Tintora::Listen {

// What every E1.31 data packet of one source carries.
struct SacnSource
{
    // The source's component identifier: the same in each of its packets.
    QUuid cid;
    int priority = 0;
};

// One E1.31 data packet: root, framing and DMP layers, the null START code, then `slots` (1 to 512).
// `options` is the framing layer's options byte (0, or the stream termination bit).
QByteArray sacnPacket(const SacnSource &source, int universe, quint8 sequence, quint8 options,
                      QByteArrayView slots);

// The multicast group of a universe: 239.255.U/256.U%256.
QHostAddress sacnMulticastGroup(int universe);

} // namespace Tintora::Listen
