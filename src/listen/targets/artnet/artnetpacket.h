// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qbytearray.h>
#include <QtCore/qbytearrayview.h>

namespace Tintora::Listen {

// One ArtDmx packet to the 15-bit `portAddress` (net, sub-net and universe) with `slots` (1 to 512); an
// odd count is padded with a zero slot, as the length must be even.
QByteArray artDmxPacket(int portAddress, quint8 sequence, QByteArrayView slots);

} // namespace Tintora::Listen
