#pragma once

#include "screencapture.h"
#include "xcbrootreader.h"

#include <QtCore/qrect.h>

#include <xcb/xcb.h>

#include <memory>

class QScreen;

namespace Tintora {

class XcbSideConnection;

// X11 backend: reads the sampled pixel straight from the X server with one 1x1 GetImage on the root
// window. In the application it reads over Tintora's side connection to Qt's X server (XcbSideConnection),
// which belongs to no window; where none can be had, over Qt's.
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
    // Tells the side connection whether a sample's request will come on every tick.
    void setSampling(bool sampling) override;

    // The literal reading: capture the whole region, then read the centre of that picture.
    // It yields the same colour as sampleMainScreen(); tests and the benchmark compare the two.
    std::optional<QRgb> sampleWholeRegion();

    // Where the main screen's capture region lies, in the root window's native pixels; empty when
    // there is no screen or the region has no pixels.
    static QRect nativeRegionOfMainScreen();
    // The native pixel that sampleMainScreen() reads.
    static std::optional<QPoint> nativeSampledPixelOfMainScreen();

    // Whether it reads over the side connection rather than one it was given.
    bool hasOwnConnection() const { return bool(m_side); }

private:
    XcbScreenCapture(std::shared_ptr<XcbSideConnection> side, xcb_window_t root);
    static QString noRegionError();

    std::shared_ptr<XcbSideConnection> m_side;
    XcbRootReader m_reader;
    QString m_error;
};

} // namespace Tintora
