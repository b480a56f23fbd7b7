// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xcbpixelformat.h"

#include <bit>

namespace Tintora {

namespace {
constexpr int BitsPerByte = 8;
constexpr int MaxChannelValue = 255;
constexpr int MaxBitsPerPixel = 32;

bool isContiguous(quint32 mask)
{
    if (mask == 0)
        return false;
    const quint32 shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}
} // namespace

XcbPixelFormat::XcbPixelFormat(int bitsPerPixel, bool mostSignificantByteFirst, quint32 redMask,
                               quint32 greenMask, quint32 blueMask)
    : m_bitsPerPixel(bitsPerPixel)
    , m_msbFirst(mostSignificantByteFirst)
    , m_red(channelOf(redMask))
    , m_green(channelOf(greenMask))
    , m_blue(channelOf(blueMask))
    , m_masksContiguous(isContiguous(redMask) && isContiguous(greenMask) && isContiguous(blueMask))
{ }

bool XcbPixelFormat::isValid() const
{
    return m_masksContiguous && m_bitsPerPixel >= BitsPerByte && m_bitsPerPixel <= MaxBitsPerPixel &&
        m_bitsPerPixel % BitsPerByte == 0;
}

XcbPixelFormat::Channel XcbPixelFormat::channelOf(quint32 mask)
{
    if (mask == 0)
        return {};
    return { std::countr_zero(mask), std::popcount(mask) };
}

int XcbPixelFormat::scaledTo8Bits(quint32 value, const Channel &channel)
{
    const quint32 max = (quint64(1) << channel.bits) - 1;
    const quint32 v = (value >> channel.shift) & max;
    if (channel.bits == BitsPerByte)
        return int(v);
    // Scale with rounding so that a full channel of any width is 255 and an empty one 0.
    return int((quint64(v) * MaxChannelValue + max / 2) / max);
}

std::optional<QRgb> XcbPixelFormat::decode(const uchar *pixel, std::size_t available) const
{
    if (!isValid() || !pixel || available < std::size_t(bytesPerPixel()))
        return std::nullopt;
    quint32 value = 0;
    const int bytes = bytesPerPixel();
    for (int i = 0; i < bytes; ++i) {
        const int significance = m_msbFirst ? bytes - 1 - i : i;
        value |= quint32(pixel[i]) << (significance * BitsPerByte);
    }
    return qRgb(scaledTo8Bits(value, m_red), scaledTo8Bits(value, m_green), scaledTo8Bits(value, m_blue));
}

} // namespace Tintora
