// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shmpixelformat.h"

#include <QtCore/qfloat16.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace Tintora {

namespace {
constexpr int BitsPerByte = 8;
constexpr int MaxChannelValue = 255;

struct Layout
{
    quint32 format;
    int bytesPerPixel;
    // Shift and width of red, green and blue in the little-endian word.
    std::array<int, 6> channels;
    bool halfFloat = false;
};

// The alpha or padding bits are never read: the colour is shown and sent without alpha.
constexpr std::array Layouts {
    Layout { ShmArgb8888, 4, { 16, 8, 8, 8, 0, 8 } },
    Layout { ShmXrgb8888, 4, { 16, 8, 8, 8, 0, 8 } },
    Layout { fourcc('A', 'B', '2', '4'), 4, { 0, 8, 8, 8, 16, 8 } },
    Layout { fourcc('X', 'B', '2', '4'), 4, { 0, 8, 8, 8, 16, 8 } },
    Layout { fourcc('R', 'A', '2', '4'), 4, { 24, 8, 16, 8, 8, 8 } },
    Layout { fourcc('R', 'X', '2', '4'), 4, { 24, 8, 16, 8, 8, 8 } },
    Layout { fourcc('B', 'A', '2', '4'), 4, { 8, 8, 16, 8, 24, 8 } },
    Layout { fourcc('B', 'X', '2', '4'), 4, { 8, 8, 16, 8, 24, 8 } },
    Layout { fourcc('R', 'G', '2', '4'), 3, { 16, 8, 8, 8, 0, 8 } },
    Layout { fourcc('B', 'G', '2', '4'), 3, { 0, 8, 8, 8, 16, 8 } },
    Layout { fourcc('R', 'G', '1', '6'), 2, { 11, 5, 5, 6, 0, 5 } },
    Layout { fourcc('B', 'G', '1', '6'), 2, { 0, 5, 5, 6, 11, 5 } },
    Layout { fourcc('A', 'R', '1', '5'), 2, { 10, 5, 5, 5, 0, 5 } },
    Layout { fourcc('X', 'R', '1', '5'), 2, { 10, 5, 5, 5, 0, 5 } },
    Layout { fourcc('A', 'B', '1', '5'), 2, { 0, 5, 5, 5, 10, 5 } },
    Layout { fourcc('X', 'B', '1', '5'), 2, { 0, 5, 5, 5, 10, 5 } },
    Layout { fourcc('A', 'R', '1', '2'), 2, { 8, 4, 4, 4, 0, 4 } },
    Layout { fourcc('X', 'R', '1', '2'), 2, { 8, 4, 4, 4, 0, 4 } },
    Layout { fourcc('A', 'B', '1', '2'), 2, { 0, 4, 4, 4, 8, 4 } },
    Layout { fourcc('X', 'B', '1', '2'), 2, { 0, 4, 4, 4, 8, 4 } },
    Layout { fourcc('R', 'A', '1', '2'), 2, { 12, 4, 8, 4, 4, 4 } },
    Layout { fourcc('R', 'X', '1', '2'), 2, { 12, 4, 8, 4, 4, 4 } },
    Layout { fourcc('B', 'A', '1', '2'), 2, { 4, 4, 8, 4, 12, 4 } },
    Layout { fourcc('B', 'X', '1', '2'), 2, { 4, 4, 8, 4, 12, 4 } },
    // Ten bits a channel, as compositors offer for deep-colour outputs.
    Layout { fourcc('A', 'R', '3', '0'), 4, { 20, 10, 10, 10, 0, 10 } },
    Layout { fourcc('X', 'R', '3', '0'), 4, { 20, 10, 10, 10, 0, 10 } },
    Layout { fourcc('A', 'B', '3', '0'), 4, { 0, 10, 10, 10, 20, 10 } },
    Layout { fourcc('X', 'B', '3', '0'), 4, { 0, 10, 10, 10, 20, 10 } },
    Layout { fourcc('R', 'A', '3', '0'), 4, { 22, 10, 12, 10, 2, 10 } },
    Layout { fourcc('R', 'X', '3', '0'), 4, { 22, 10, 12, 10, 2, 10 } },
    Layout { fourcc('B', 'A', '3', '0'), 4, { 2, 10, 12, 10, 22, 10 } },
    Layout { fourcc('B', 'X', '3', '0'), 4, { 2, 10, 12, 10, 22, 10 } },
    // Sixteen bits a channel, integer and half float.
    Layout { fourcc('A', 'R', '4', '8'), 8, { 32, 16, 16, 16, 0, 16 } },
    Layout { fourcc('X', 'R', '4', '8'), 8, { 32, 16, 16, 16, 0, 16 } },
    Layout { fourcc('A', 'B', '4', '8'), 8, { 0, 16, 16, 16, 32, 16 } },
    Layout { fourcc('X', 'B', '4', '8'), 8, { 0, 16, 16, 16, 32, 16 } },
    Layout { fourcc('A', 'R', '4', 'H'), 8, { 32, 16, 16, 16, 0, 16 }, true },
    Layout { fourcc('X', 'R', '4', 'H'), 8, { 32, 16, 16, 16, 0, 16 }, true },
    Layout { fourcc('A', 'B', '4', 'H'), 8, { 0, 16, 16, 16, 32, 16 }, true },
    Layout { fourcc('X', 'B', '4', 'H'), 8, { 0, 16, 16, 16, 32, 16 }, true },
};
} // namespace

ShmPixelFormat::ShmPixelFormat(quint32 format, int bytesPerPixel, Channel red, Channel green, Channel blue,
                               bool halfFloat)
    : m_format(format)
    , m_bytesPerPixel(bytesPerPixel)
    , m_red(red)
    , m_green(green)
    , m_blue(blue)
    , m_halfFloat(halfFloat)
{ }

std::optional<ShmPixelFormat> ShmPixelFormat::fromShmFormat(quint32 format)
{
    const auto it = std::find_if(Layouts.begin(), Layouts.end(),
                                 [format](const Layout &layout) { return layout.format == format; });
    if (it == Layouts.end())
        return std::nullopt;
    const auto &c = it->channels;
    return ShmPixelFormat(format, it->bytesPerPixel, { c[0], c[1] }, { c[2], c[3] }, { c[4], c[5] },
                          it->halfFloat);
}

int ShmPixelFormat::channelValue(quint64 word, const Channel &channel) const
{
    const quint64 max = (quint64(1) << channel.bits) - 1;
    const quint64 value = (word >> channel.shift) & max;
    if (m_halfFloat) {
        const float f = float(std::bit_cast<qfloat16>(quint16(value)));
        // Negative, NaN and over-bright values are clipped to what a colour report can carry.
        if (!(f > 0.0F))
            return 0;
        return int(std::lround(std::min(f, 1.0F) * MaxChannelValue));
    }
    if (channel.bits == BitsPerByte)
        return int(value);
    // Scale with rounding so that a full channel of any width is 255 and an empty one 0.
    return int((value * MaxChannelValue + max / 2) / max);
}

std::optional<QRgb> ShmPixelFormat::decode(const uchar *pixel, std::size_t available) const
{
    if (!pixel || available < std::size_t(m_bytesPerPixel))
        return std::nullopt;
    quint64 word = 0;
    for (int i = 0; i < m_bytesPerPixel; ++i)
        word |= quint64(pixel[i]) << (i * BitsPerByte);
    return qRgb(channelValue(word, m_red), channelValue(word, m_green), channelValue(word, m_blue));
}

} // namespace Tintora
