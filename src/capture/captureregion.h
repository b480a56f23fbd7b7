// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qpoint.h>
#include <QtCore/qrect.h>
#include <QtCore/qsize.h>

namespace Tintora {

// The capture region starts at 40 % of the main screen's width and height and spans a fifth of each.
inline constexpr double CaptureOriginFraction = 0.4;
inline constexpr double CaptureSizeDivisor = 5.0;
// The sampled pixel sits at half the captured picture's width and height.
inline constexpr double PictureCentreFraction = 0.5;

// The central fifth of the main screen, in points relative to the screen's top-left corner.
struct CaptureRegion
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const CaptureRegion &, const CaptureRegion &) = default;
};

// Computed afresh for every sample; every value is truncated towards zero, never rounded.
CaptureRegion captureRegionFor(QSize screenPoints);

// The sampled pixel of a captured picture: half its width and height, truncated.
QPoint pictureCentre(QSize picturePixels);

// The size in device pixels of a picture of the region on a screen with the given pixel ratio.
QSize pictureSizeFor(const CaptureRegion &region, qreal devicePixelRatio);

// The capture region in device pixels from the screen's top-left corner: what a picture of it covers.
QRect deviceRegionFor(QSize screenPoints, qreal devicePixelRatio);

// Where the sampled pixel lies on the screen, in device pixels from the screen's top-left corner:
// the pixel that the centre of a picture of the whole region would show. Reading this one pixel
// gives the same colour as capturing the region and reading its centre.
QPoint sampledDevicePixel(QSize screenPoints, qreal devicePixelRatio);

} // namespace Tintora
