// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>
#include <QtGui/qrgb.h>

#include <cstddef>
#include <optional>

namespace Tintora {

// The codes of wl_shm formats, which the wlr and the portal backends both read: wl_shm numbers its two
// oldest formats itself, every other one is the DRM fourcc code of its four letters.
inline constexpr quint32 ShmArgb8888 = 0;
inline constexpr quint32 ShmXrgb8888 = 1;
constexpr quint32 fourcc(char a, char b, char c, char d)
{
    return quint32(uchar(a)) | quint32(uchar(b)) << 8 | quint32(uchar(c)) << 16 | quint32(uchar(d)) << 24;
}

// How one pixel of a wl_shm buffer is laid out. A format describes a little-endian word whatever the
// machine's byte order. Decoding needs no compositor, so every layout can be checked on hand-made
// bytes.
class ShmPixelFormat
{
public:
    // Nothing for a format that holds no RGB colour this class can read.
    static std::optional<ShmPixelFormat> fromShmFormat(quint32 format);

    quint32 shmFormat() const { return m_format; }
    int bytesPerPixel() const { return m_bytesPerPixel; }

    // The opaque colour of the pixel whose first byte is at `pixel`, with `available` bytes readable
    // from there; nothing when the bytes do not hold a whole pixel.
    std::optional<QRgb> decode(const uchar *pixel, std::size_t available) const;

private:
    struct Channel
    {
        int shift = 0;
        int bits = 0;
    };
    ShmPixelFormat(quint32 format, int bytesPerPixel, Channel red, Channel green, Channel blue,
                   bool halfFloat);

    int channelValue(quint64 word, const Channel &channel) const;

    quint32 m_format = 0;
    int m_bytesPerPixel = 0;
    Channel m_red;
    Channel m_green;
    Channel m_blue;
    bool m_halfFloat = false;
};

} // namespace Tintora
