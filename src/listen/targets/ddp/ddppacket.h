// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardcolour.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qlist.h>

namespace Tintora::Listen {

// The DDP packets that give every one of `leds` pixels the colour, as RGB with 8 bits a channel for the
// default output device: one packet when the data fits the usual 1440 bytes, otherwise several, each
// with its byte offset; the last one carries the push flag. `sequence` is the number the previous
// packet carried (0 before the first); each packet takes the next one, 1 to 15 and round again.
QList<QByteArray> ddpPackets(const ForwardColour &colour, int leds, quint8 &sequence);

} // namespace Tintora::Listen
