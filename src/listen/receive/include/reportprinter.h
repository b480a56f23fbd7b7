// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "reportcolour.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qbytearrayview.h>
#include <QtCore/qdatetime.h>
#include <QtCore/qstring.h>

namespace Tintora::Listen {

struct ListenSummary;

// Where a datagram came from and when it arrived.
struct DatagramOrigin
{
    QDateTime time;
    QString address;
    quint16 port = 0;
};

// Turns reports, malformed datagrams and the summary into output lines, each ending in "\n".
// Text lines never hold control characters except, when swatches are on, the true-colour escape
// sequences this class writes itself; JSON lines are one compact object each.
class ReportPrinter
{
public:
    enum class Format { Text, Json };

    ReportPrinter(Format format, bool swatches);

    QByteArray reportLine(const DatagramOrigin &origin, const ReportColour &colour, bool tickStart) const;
    QByteArray malformedLine(const DatagramOrigin &origin, QByteArrayView datagram) const;
    QByteArray summary(const ListenSummary &summary) const;

    // Whether a terminal with these traits shows 24-bit colour: COLORTERM says so and output is a tty.
    static bool terminalHasTrueColour(const QByteArray &colorTerm, bool isTty);

private:
    QByteArray swatch(const ReportColour &colour) const;

    Format m_format;
    bool m_swatches;
};

} // namespace Tintora::Listen
