// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shmpixelformat.h"

#include <QtCore/qglobal.h>
#include <QtCore/qsize.h>
#include <QtGui/qrgb.h>

#include <cstddef>
#include <optional>
#include <vector>

namespace Tintora {

// The byte layout of a PipeWire raw video format (spa_video_format), as the equivalent wl_shm layout;
// nothing for a format that is not packed RGB.
std::optional<ShmPixelFormat> pixelFormatForVideoFormat(quint32 videoFormat);

// Every raw video format that pixelFormatForVideoFormat knows, the most common first: what a stream
// may offer.
std::vector<quint32> decodedVideoFormats();

// One mapped frame of a screen-cast stream: the whole monitor the user chose, in device pixels.
struct StreamFrame
{
    const uchar *data = nullptr;
    std::size_t size = 0; // readable bytes from data
    int stride = 0;
    QSize pixels;
};

// The sampled pixel of the frame, found with the same arithmetic as on any other screen, on the
// stream's own size; nothing when the frame does not hold it.
std::optional<QRgb> sampleStreamFrame(const StreamFrame &frame, const ShmPixelFormat &format);

} // namespace Tintora
