// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardcolour.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qlist.h>

namespace Tintora::Listen {

// One HueStream v2 message in the RGB colour space that gives every channel of the entertainment
// configuration `configurationId` (36 characters) the colour, each 8-bit value spread over 16 bits
// (0xab becomes 0xabab). Only the first 20 channels fit a message; the caller sends no more.
QByteArray hueStreamMessage(const QByteArray &configurationId, quint8 sequence, const QList<quint8> &channels,
                            const ForwardColour &colour);

} // namespace Tintora::Listen
