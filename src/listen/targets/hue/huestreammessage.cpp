// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "huestreammessage.h"

#include "hueconstants.h"

#include <algorithm>

namespace Tintora::Listen {

namespace {

// Both bytes carry the same value, so 0x80 becomes 0x8080 and 0 stays 0.
void appendWide(QByteArray &message, quint8 value)
{
    // 16 bits, high byte first: 255 is full, so 0xff becomes 0xffff.
    message.append(char(value)).append(char(value));
}

} // namespace

// The fixed part comes first, ending with the configuration id, then one block of seven bytes for
// each channel. An empty channel list gives the fixed part alone.
QByteArray hueStreamMessage(const QByteArray &configurationId, quint8 sequence, const QList<quint8> &channels,
                            const ForwardColour &colour)
{
    // Checked only in builds with assertions on. The id is appended as it is, so another length
    // would shift every channel block after it.
    Q_ASSERT(configurationId.size() == HueConfigurationIdBytes);
    const qsizetype count = std::min<qsizetype>(channels.size(), HueStreamMaxChannels);
    QByteArray message;
    message.reserve(HueStreamHeaderBytes + HueConfigurationIdBytes + count * HueStreamChannelBytes);
    message.append(HueStreamMagic);
    message.append(char(HueStreamVersionMajor)).append(char(HueStreamVersionMinor));
    message.append(char(sequence));
    // Here the count comes first: two zero bytes.
    message.append(2, '\0');
    message.append(char(HueStreamColourSpaceRgb));
    message.append('\0');
    message.append(configurationId);
    // Channel 5 with red 255, green 0 and blue 128 becomes 05 ff ff 00 00 80 80.
    for (qsizetype i = 0; i < count; ++i) {
        message.append(char(channels.at(i)));
        appendWide(message, colour.red);
        appendWide(message, colour.green);
        appendWide(message, colour.blue);
    }
    return message;
}

} // namespace Tintora::Listen
