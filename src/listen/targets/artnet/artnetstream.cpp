// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "artnetstream.h"

#include "artnetconstants.h"
#include "artnetpacket.h"

namespace Tintora::Listen {

// Turns a colour into ArtDmx packets, one for each span in the order given at construction.
ArtNetStream::ArtNetStream(const QList<DmxSpan> &spans)
    : m_spans(spans)
{ }

QList<DmxDatagram> ArtNetStream::frames(const ForwardColour &colour)
{
    // Stepped before the loop, so one frame's packets share a number: the first frame carries 1,
    // and 255 is followed by 1.
    m_sequence = m_sequence >= ArtNetMaxSequence ? 1 : quint8(m_sequence + 1);
    QList<DmxDatagram> datagrams;
    datagrams.reserve(m_spans.size());
    for (const DmxSpan &span : m_spans)
        datagrams.append({ span.universe, artDmxPacket(span.universe, m_sequence, dmxSlots(colour, span)) });
    return datagrams;
}

} // namespace Tintora::Listen
