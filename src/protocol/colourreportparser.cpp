// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "colourreportparser.h"

#include "wireformat.h"

#include <array>

namespace Tintora {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<ReportColour> parseColourReport(QByteArrayView datagram)
{
    const qsizetype size = datagram.size();
    if (size < MinReportBytes || size > MaxReportBytes)
        return std::nullopt;

    std::array<int, ReportChannelCount> channels {};
    qsizetype pos = 0;
    for (int field = 0; field < ReportChannelCount; ++field) {
        if (field > 0) {
            if (pos >= size || datagram[pos] != ReportSeparator)
                return std::nullopt;
            ++pos;
        }
        const qsizetype start = pos;
        int value = 0;
        while (pos < size && isDigit(datagram[pos])) {
            value = value * 10 + (datagram[pos] - '0');
            // Stops a long run of digits before it can overflow.
            if (value > MaxChannelValue)
                return std::nullopt;
            ++pos;
        }
        const qsizetype digits = pos - start;
        if (digits == 0 || (digits > 1 && datagram[start] == '0'))
            return std::nullopt;
        channels[field] = value;
    }
    if (pos != size)
        return std::nullopt;
    return ReportColour { quint8(channels[0]), quint8(channels[1]), quint8(channels[2]) };
}

} // namespace Tintora
