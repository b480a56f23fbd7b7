// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sacnstream.h"

#include "sacnconstants.h"

namespace Tintora::Listen {

// Turns each colour into one packet per span and remembers it, so that the stream can later be
// ended with the same colour. Both frames() and termination() go through packets(), which moves
// the shared sequence number on by one per call. Before the first frames(), termination() returns
// nothing.
SacnStream::SacnStream(const SacnSource &source, const QList<DmxSpan> &spans)
    : m_source(source)
    , m_spans(spans)
{ }

QList<DmxDatagram> SacnStream::frames(const ForwardColour &colour)
{
    m_last = colour;
    return packets(colour, 0);
}

QList<DmxDatagram> SacnStream::termination()
{
    if (!m_last)
        return {};
    QList<DmxDatagram> all;
    // Each round takes a new sequence number: two spans give six packets with three numbers.
    for (int i = 0; i < SacnTerminationPackets; ++i)
        all += packets(*m_last, SacnOptionStreamTerminated);
    return all;
}

QList<DmxDatagram> SacnStream::packets(const ForwardColour &colour, quint8 options)
{
    // Sequence numbers wrap from 255 to 0.
    const quint8 sequence = m_sequence++;
    QList<DmxDatagram> datagrams;
    datagrams.reserve(m_spans.size());
    for (const DmxSpan &span : m_spans)
        datagrams.append({ span.universe,
                           sacnPacket(m_source, span.universe, sequence, options, dmxSlots(colour, span)) });
    return datagrams;
}

} // namespace Tintora::Listen
