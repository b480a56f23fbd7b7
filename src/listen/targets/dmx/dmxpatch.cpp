// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dmxpatch.h"

#include "dmxconstants.h"
#include "forwardconstants.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

// Reads and checks where a DMX target's pixels go, and addresses the finished packets. The numbers
// are read into the patch first, because the checks after them work on the spans those numbers
// give. A caller must drop the patch when read() returns a text, as its fields may already have
// changed.
QString DmxPatch::read(const TargetUrl &url, int minUniverse, int maxUniverse,
                       std::optional<NumberOption> extra)
{
    std::vector<NumberOption> numbers {
        { u"universe", &universe, minUniverse, maxUniverse, u"a number",
          u"say which universe, e.g. ?universe=1" },
        { u"channels", &channels, DmxMinPixels, DmxMaxPixels, u"a number",
          u"say how many RGB pixels the lights have, e.g. &channels=30" },
        { u"start", &startChannel, 1, DmxSlots },
    };
    if (extra)
        numbers.push_back(*extra);
    if (const QString refusal = url.readNumbers(numbers); !refusal.isEmpty())
        return refusal;
    // With at least one pixel, the list is empty only when start is above 512 - 3 + 1 = 510.
    const QList<DmxSpan> all = spans();
    if (all.isEmpty())
        return u"start %1 leaves no room for an RGB pixel; it can be %2 at most"_s.arg(
            QString::number(startChannel), QString::number(DmxSlots - RgbBytes + 1));
    // A valid first universe is not enough: 171 pixels from channel 1 of universe 32767 would need
    // 32768, which Art-Net does not have.
    if (all.last().universe > maxUniverse)
        return u"%1 pixels from universe %2 need universes up to %3, past the last one, %4"_s.arg(
            QString::number(channels), QString::number(universe), QString::number(all.last().universe),
            QString::number(maxUniverse));
    return QString();
}

// start is listed even when it is the default 1.
QStringList DmxPatch::options() const
{
    return { u"universe="_s + QString::number(universe), u"channels="_s + QString::number(channels),
             u"start="_s + QString::number(startChannel) };
}

QList<UdpDatagram> udpDatagrams(const QList<DmxDatagram> &frames, QHostAddress (*groupOf)(int))
{
    QList<UdpDatagram> datagrams;
    datagrams.reserve(frames.size());
    // Without groupOf the address stays null, which stands for the target's own host.
    for (const DmxDatagram &frame : frames)
        datagrams.append({ frame.bytes, groupOf ? groupOf(frame.universe) : QHostAddress() });
    return datagrams;
}

} // namespace Tintora::Listen
