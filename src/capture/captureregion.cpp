// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "captureregion.h"

namespace Tintora {

namespace {
// Drops the fraction towards zero, so 153.6 becomes 153. The value must fit an int, since
// converting a larger double is undefined.
int truncated(double value)
{
    return static_cast<int>(value);
}
} // namespace

CaptureRegion captureRegionFor(QSize screenPoints)
{
    const double w = screenPoints.width();
    const double h = screenPoints.height();
    return {
        truncated(w * CaptureOriginFraction),
        truncated(h * CaptureOriginFraction),
        truncated(w / CaptureSizeDivisor),
        truncated(h / CaptureSizeDivisor),
    };
}

QPoint pictureCentre(QSize picturePixels)
{
    return { truncated(picturePixels.width() * PictureCentreFraction),
             truncated(picturePixels.height() * PictureCentreFraction) };
}

QSize pictureSizeFor(const CaptureRegion &region, qreal devicePixelRatio)
{
    // Scales the already truncated point size, then truncates again: 153.6 points become 153, and
    // at ratio 2 give 306 pixels, not 307.
    return { truncated(region.width * devicePixelRatio), truncated(region.height * devicePixelRatio) };
}

QRect deviceRegionFor(QSize screenPoints, qreal devicePixelRatio)
{
    const CaptureRegion region = captureRegionFor(screenPoints);
    const QPoint origin(truncated(region.left * devicePixelRatio), truncated(region.top * devicePixelRatio));
    return QRect(origin, pictureSizeFor(region, devicePixelRatio));
}

QPoint sampledDevicePixel(QSize screenPoints, qreal devicePixelRatio)
{
    const QRect region = deviceRegionFor(screenPoints, devicePixelRatio);
    // The centre is relative to the picture, so the region's corner is added. For 1366x768 points
    // at ratio 1.5, corner (819, 460) plus centre (204, 114) gives (1023, 574).
    return region.topLeft() + pictureCentre(region.size());
}

} // namespace Tintora
