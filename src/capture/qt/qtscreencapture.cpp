// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "qtscreencapture.h"

#include "captureregion.h"
#include "sampledscreen.h"

#include <QtGui/qguiapplication.h>
#include <QtGui/qimage.h>
#include <QtGui/qpixmap.h>
#include <QtGui/qscreen.h>

using namespace Qt::StringLiterals;

namespace Tintora {

std::optional<QRgb> QtScreenCapture::sampleMainScreen()
{
    QScreen *screen = SampledScreen::screen();
    if (!screen) {
        m_error = SampledScreen::missingError();
        return std::nullopt;
    }
    const QSize points = screen->size();
    const qreal ratio = screen->devicePixelRatio();
    const CaptureRegion region = captureRegionFor(points);

    QImage picture;
    QPoint pixel;
    if (ratio == 1.0) {
        // One point is one pixel: the sampled pixel alone is the picture's centre.
        pixel = sampledDevicePixel(points, ratio);
        picture = screen->grabWindow(0, pixel.x(), pixel.y(), 1, 1).toImage();
        pixel = QPoint(0, 0);
    } else {
        // With scaling the platform decides how points map to pixels: take the whole region.
        picture = screen->grabWindow(0, region.left, region.top, region.width, region.height).toImage();
        pixel = pictureCentre(picture.size());
    }
    if (!picture.valid(pixel)) {
        m_error = u"the screen picture is empty"_s;
        return std::nullopt;
    }
    return picture.pixel(pixel);
}

} // namespace Tintora
