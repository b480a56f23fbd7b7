// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "datagramescape.h"

#include "receiveconstants.h"

#include <algorithm>

namespace Tintora::Listen {

namespace {

constexpr char HexDigits[] = "0123456789abcdef";
constexpr uchar FirstPrintable = 0x20;
constexpr uchar Delete = 0x7f;

} // namespace

QByteArray escapeDatagram(QByteArrayView datagram)
{
    const QByteArrayView shown = datagram.first(std::min(datagram.size(), MaxShownDatagramBytes));
    QByteArray escaped;
    escaped.reserve(shown.size() * MaxEscapedBytesPerByte);
    for (const char c : shown) {
        const auto byte = uchar(c);
        if (byte == '\\' || byte == '"') {
            escaped.append('\\').append(c);
        } else if (byte >= FirstPrintable && byte < Delete) {
            escaped.append(c);
        } else {
            escaped.append("\\x").append(HexDigits[byte >> 4]).append(HexDigits[byte & 0xf]);
        }
    }
    return escaped;
}

bool isShownTruncated(QByteArrayView datagram)
{
    return datagram.size() > MaxShownDatagramBytes;
}

} // namespace Tintora::Listen
