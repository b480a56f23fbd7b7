// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qpoint.h>
#include <QtCore/qrect.h>
#include <QtCore/qsize.h>

namespace Tintora {

// A compositor copies a region given in an output's logical coordinates into a buffer of device
// pixels; to read one device pixel it is asked for the smallest logical region that holds it.
struct OutputCopyRegion
{
    // What to ask for, in logical coordinates from the output's top-left corner.
    QRect logical;
    // Where the wanted device pixel lies in the copy.
    QPoint pixelInCopy;

    friend bool operator==(const OutputCopyRegion &, const OutputCopyRegion &) = default;
};

// `scale` is device pixels per logical unit. With a fractional scale the copy's edges are rounded, so
// a region two units wide is asked for to be sure it holds the pixel.
OutputCopyRegion outputCopyRegionFor(QPoint devicePixel, double scale);

// The sampled device pixel of an output given its logical size and its size in device pixels.
QPoint sampledOutputPixel(QSize logicalSize, QSize deviceSize);

} // namespace Tintora
