// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "outputcopyregion.h"

#include "captureregion.h"

#include <cmath>

namespace Tintora {

namespace {
int originInCopy(int devicePixel, int logicalOrigin, double scale, bool integralScale)
{
    // The compositor rounds the logical origin scaled to device pixels.
    const int copyOrigin =
        integralScale ? int(logicalOrigin * scale) : int(std::lround(logicalOrigin * scale));
    return devicePixel - copyOrigin;
}
} // namespace

OutputCopyRegion outputCopyRegionFor(QPoint devicePixel, double scale)
{
    const bool integralScale = scale == std::floor(scale) && scale >= 1.0;
    const int x = int(std::floor(devicePixel.x() / scale));
    const int y = int(std::floor(devicePixel.y() / scale));
    const int side = integralScale ? 1 : 2;
    return { QRect(x, y, side, side),
             QPoint(originInCopy(devicePixel.x(), x, scale, integralScale),
                    originInCopy(devicePixel.y(), y, scale, integralScale)) };
}

QPoint sampledOutputPixel(QSize logicalSize, QSize deviceSize)
{
    if (logicalSize.isEmpty() || deviceSize.isEmpty())
        return {};
    const qreal ratio = qreal(deviceSize.width()) / logicalSize.width();
    return sampledDevicePixel(logicalSize, ratio);
}

} // namespace Tintora
