// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dmxlayout.h"

#include "dmxconstants.h"
#include "forwardconstants.h"

#include <algorithm>

namespace Tintora::Listen {

// Splits a run of pixels into one span a universe, and fills a span's slots with a colour. Slots
// count from 0, channels from 1.
QList<DmxSpan> dmxSpans(int firstUniverse, int startChannel, int pixels)
{
    QList<DmxSpan> spans;
    int firstSlot = startChannel - 1;
    int universe = firstUniverse;
    for (int left = pixels; left > 0; ++universe, firstSlot = 0) {
        // From channel 1, 200 pixels give 170 and then 30. From channel 511, (512 - 510) / 3 is 0,
        // and the run is refused instead of starting with an empty span.
        const int fit = std::min(left, (DmxSlots - firstSlot) / RgbBytes);
        if (fit <= 0)
            return {};
        spans.append({ universe, firstSlot, fit });
        left -= fit;
    }
    return spans;
}

QByteArray dmxSlots(const ForwardColour &colour, const DmxSpan &span)
{
    QByteArray slots(span.firstSlot, '\0');
    slots.reserve(span.firstSlot + span.pixels * RgbBytes);
    for (int i = 0; i < span.pixels; ++i)
        slots.append(char(colour.red)).append(char(colour.green)).append(char(colour.blue));
    return slots;
}

} // namespace Tintora::Listen
