// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardcolour.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qlist.h>

namespace Tintora::Listen {

// The WLED UDP realtime packets that give every one of `leds` LEDs the colour: one DRGB packet (protocol 2)
// up to 490 LEDs; beyond that DNRGB packets (protocol 4) of at most 489 LEDs each, every one with its
// start index. `timeoutSeconds` goes into byte 1 of each packet.
QList<QByteArray> wledPackets(const ForwardColour &colour, int leds, int timeoutSeconds);

} // namespace Tintora::Listen
