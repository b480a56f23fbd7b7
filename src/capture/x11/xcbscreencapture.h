// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screencapture.h"
#include "xcbconnection.h"
#include "xcbrootreader.h"

#include <QtCore/qrect.h>

#include <xcb/xcb.h>

#include <memory>

class QScreen;

namespace Tintora {

// X11 backend: reads the sampled pixel straight from the X server with one 1x1 GetImage on the root
// window. In the application it has a connection of its own to Qt's X server, which belongs to no
// window; where it cannot open one, it shares Qt's.
class XcbScreenCapture final : public ScreenCapture
{
public:
    // Nothing unless the application runs on Qt's xcb platform, exposes its X connection and the
    // X server is not XWayland, whose root window shows no Wayland windows; `why` says which.
    static std::unique_ptr<ScreenCapture> createForApplication(QString *why = nullptr);
    // Whether the application's X server is XWayland (it has the XWAYLAND extension).
    static bool applicationRunsOnXWayland();

    XcbScreenCapture(xcb_connection_t *connection, xcb_window_t root);
    ~XcbScreenCapture() override;

    std::optional<QRgb> sampleMainScreen() override;
    QString errorString() const override { return m_error; }

    // The literal reading: capture the whole region, then read the centre of that picture.
    // It yields the same colour as sampleMainScreen(); tests and the benchmark compare the two.
    std::optional<QRgb> sampleWholeRegion();

    // Where the main screen's capture region lies, in the root window's native pixels; empty when
    // there is no screen or the region has no pixels.
    static QRect nativeRegionOfMainScreen();
    // The native pixel that sampleMainScreen() reads.
    static std::optional<QPoint> nativeSampledPixelOfMainScreen();

    // Whether it reads over a connection of its own rather than one it was given.
    bool hasOwnConnection() const { return bool(m_ownConnection); }

private:
    XcbScreenCapture(XcbConnection connection, xcb_window_t root);
    static QString noRegionError();

    XcbConnection m_ownConnection;
    XcbRootReader m_reader;
    QString m_error;
};

} // namespace Tintora
