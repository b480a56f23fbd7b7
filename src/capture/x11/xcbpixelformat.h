// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>
#include <QtGui/qrgb.h>

#include <cstddef>
#include <optional>

namespace Tintora {

// How the X server lays out one pixel of a ZPixmap image: the bits per pixel of the image's depth,
// the server's image byte order, and the channel masks of the visual the pixels belong to.
// Decoding needs no connection, so every layout can be checked on hand-made bytes.
class XcbPixelFormat
{
public:
    XcbPixelFormat() = default;
    XcbPixelFormat(int bitsPerPixel, bool mostSignificantByteFirst, quint32 redMask, quint32 greenMask,
                   quint32 blueMask);

    // True for whole-byte pixels of 8 to 32 bits whose three masks are contiguous and non-empty.
    bool isValid() const;
    int bitsPerPixel() const { return m_bitsPerPixel; }
    int bytesPerPixel() const { return m_bitsPerPixel / 8; }

    // The opaque colour of the pixel whose first byte is at `pixel`, with `available` bytes readable
    // from there; nothing when the format is not valid or the bytes do not hold a whole pixel.
    std::optional<QRgb> decode(const uchar *pixel, std::size_t available) const;

private:
    struct Channel
    {
        int shift = 0;
        int bits = 0;
    };
    static Channel channelOf(quint32 mask);
    static int scaledTo8Bits(quint32 value, const Channel &channel);

    int m_bitsPerPixel = 0;
    bool m_msbFirst = false;
    Channel m_red;
    Channel m_green;
    Channel m_blue;
    bool m_masksContiguous = false;
};

} // namespace Tintora
