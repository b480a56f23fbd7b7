// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "xcbpixelformat.h"

#include <QtCore/qpoint.h>
#include <QtCore/qrect.h>
#include <QtCore/qstring.h>
#include <QtGui/qimage.h>
#include <QtGui/qrgb.h>

#include <xcb/xcb.h>

#include <optional>

namespace Tintora {

// Reads what the X server shows on a root window, in the root's native pixel coordinates.
// It works with any connection: the application passes Qt's, tests and benchmarks their own.
// It neither owns nor closes the connection. X errors and empty replies are failures, never crashes.
class XcbRootReader
{
public:
    XcbRootReader(xcb_connection_t *connection, xcb_window_t root);

    // The root window of the connection's default screen (the one DISPLAY names), or XCB_NONE.
    static xcb_window_t defaultRoot(xcb_connection_t *connection);

    // One pixel, with a single 1x1 GetImage round trip.
    std::optional<QRgb> readPixel(QPoint nativePosition);
    // A whole rectangle as Format_RGB32; a null image on failure.
    QImage grab(const QRect &nativeRect);

    QString errorString() const { return m_error; }

private:
    struct Reply;
    std::optional<Reply> getImage(const QRect &nativeRect);
    const XcbPixelFormat *formatFor(quint8 depth, xcb_visualid_t visual);

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    QString m_error;

    // The layout of the last reply's depth and visual; it never changes while the server runs.
    quint8 m_cachedDepth = 0;
    xcb_visualid_t m_cachedVisual = XCB_NONE;
    XcbPixelFormat m_cachedFormat;
};

} // namespace Tintora
