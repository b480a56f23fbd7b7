// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "dmxlayout.h"
#include "forwardcolour.h"
#include "sacnpacket.h"

#include <QtCore/qlist.h>

#include <optional>

namespace Tintora::Listen {

// The E1.31 packets of one source over its universes: each colour becomes one packet a universe, all of
// them with the next sequence number (so each universe sees its own numbers go up by one), and the stream
// ends with packets that carry the termination option.
class SacnStream
{
public:
    SacnStream(const SacnSource &source, const QList<DmxSpan> &spans);

    QList<DmxDatagram> frames(const ForwardColour &colour);
    // The packets that tell the receivers this source has stopped; none if nothing was ever sent.
    QList<DmxDatagram> termination();

private:
    QList<DmxDatagram> packets(const ForwardColour &colour, quint8 options);

    SacnSource m_source;
    QList<DmxSpan> m_spans;
    quint8 m_sequence = 0;
    std::optional<ForwardColour> m_last;
};

} // namespace Tintora::Listen
