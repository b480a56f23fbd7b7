// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "streamframe.h"

#include "captureregion.h"

#include <spa/param/video/raw.h>

#include <array>
#include <utility>

namespace Tintora {

namespace {
// PipeWire names formats by byte order in memory, wl_shm by a little-endian word: BGRx is xrgb8888.
constexpr std::array<std::pair<quint32, quint32>, 10> VideoToShm { {
    { SPA_VIDEO_FORMAT_BGRx, ShmXrgb8888 },
    { SPA_VIDEO_FORMAT_BGRA, ShmArgb8888 },
    { SPA_VIDEO_FORMAT_RGBx, fourcc('X', 'B', '2', '4') },
    { SPA_VIDEO_FORMAT_RGBA, fourcc('A', 'B', '2', '4') },
    { SPA_VIDEO_FORMAT_xRGB, fourcc('B', 'X', '2', '4') },
    { SPA_VIDEO_FORMAT_ARGB, fourcc('B', 'A', '2', '4') },
    { SPA_VIDEO_FORMAT_xBGR, fourcc('R', 'X', '2', '4') },
    { SPA_VIDEO_FORMAT_ABGR, fourcc('R', 'A', '2', '4') },
    { SPA_VIDEO_FORMAT_RGB, fourcc('B', 'G', '2', '4') },
    { SPA_VIDEO_FORMAT_BGR, fourcc('R', 'G', '2', '4') },
} };
} // namespace

std::optional<ShmPixelFormat> pixelFormatForVideoFormat(quint32 videoFormat)
{
    for (const auto &[video, shm] : VideoToShm) {
        if (video == videoFormat)
            return ShmPixelFormat::fromShmFormat(shm);
    }
    return std::nullopt;
}

std::vector<quint32> decodedVideoFormats()
{
    std::vector<quint32> formats;
    formats.reserve(VideoToShm.size());
    for (const auto &[video, shm] : VideoToShm)
        formats.push_back(video);
    return formats;
}

std::optional<QRgb> sampleStreamFrame(const StreamFrame &frame, const ShmPixelFormat &format)
{
    if (!frame.data || frame.pixels.isEmpty() || frame.stride <= 0)
        return std::nullopt;
    const QPoint pixel = sampledDevicePixel(frame.pixels, 1.0);
    const std::size_t offset = std::size_t(pixel.y()) * std::size_t(frame.stride) +
        std::size_t(pixel.x()) * std::size_t(format.bytesPerPixel());
    if (offset >= frame.size)
        return std::nullopt;
    return format.decode(frame.data + offset, frame.size - offset);
}

} // namespace Tintora
