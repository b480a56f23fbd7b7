// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "dmxlayout.h"
#include "forwardcolour.h"

#include <QtCore/qlist.h>

namespace Tintora::Listen {

// The ArtDmx packets of one target over its universes: each colour becomes one packet a universe, all of
// them with the next sequence number, 1 to 255 and round again (0 would tell the node to ignore the order).
class ArtNetStream
{
public:
    explicit ArtNetStream(const QList<DmxSpan> &spans);

    QList<DmxDatagram> frames(const ForwardColour &colour);

private:
    QList<DmxSpan> m_spans;
    quint8 m_sequence = 0;
};

} // namespace Tintora::Listen
