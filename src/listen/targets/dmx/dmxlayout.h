// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardcolour.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qlist.h>

namespace Tintora::Listen {

// The part of a run of RGB pixels that one DMX universe carries.
struct DmxSpan
{
    int universe = 0;
    // Slots before the first pixel (0 for channel 1).
    int firstSlot = 0;
    int pixels = 0;

    bool operator==(const DmxSpan &) const = default;
};

// One universe's packet, ready to go.
struct DmxDatagram
{
    int universe = 0;
    QByteArray bytes;
};

// `pixels` RGB pixels from channel `startChannel` (1-based) of `firstUniverse` on: a pixel that would not
// fit whole goes to the next universe, from its channel 1. Empty when not even one pixel fits the first.
QList<DmxSpan> dmxSpans(int firstUniverse, int startChannel, int pixels);

// The slots of one universe: zero up to the first pixel, then the colour for each pixel.
QByteArray dmxSlots(const ForwardColour &colour, const DmxSpan &span);

} // namespace Tintora::Listen
