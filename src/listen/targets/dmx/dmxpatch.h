// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "dmxlayout.h"
#include "targeturl.h"
#include "udplightsender.h"

#include <QtCore/qlist.h>
#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>
#include <QtNetwork/qhostaddress.h>

#include <optional>

namespace Tintora::Listen {

// Where the pixels of a DMX target (sACN, Art-Net) go: `channels` RGB pixels from DMX channel
// `startChannel` of `universe` on (for Art-Net the 15-bit port-address), over the next universes when
// they do not fit.
struct DmxPatch
{
    int universe = 0;
    int channels = 0;
    int startChannel = 1;

    // Reads universe, channels and start, and `extra` (sACN's priority), from the URL's "?" part, for
    // universes from `minUniverse` to `maxUniverse`; why they are wrong, or an empty text.
    QString read(const TargetUrl &url, int minUniverse, int maxUniverse,
                 std::optional<NumberOption> extra = std::nullopt);
    // The options as the target's name shows them.
    QStringList options() const;
    QList<DmxSpan> spans() const { return dmxSpans(universe, startChannel, channels); }
};

// Each universe's packet to the target's host, or, with `groupOf`, to the universe's group.
QList<UdpDatagram> udpDatagrams(const QList<DmxDatagram> &frames, QHostAddress (*groupOf)(int) = nullptr);

} // namespace Tintora::Listen
