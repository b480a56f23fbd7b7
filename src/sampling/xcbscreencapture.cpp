#include "xcbscreencapture.h"

#include "applicationx11connection.h"
#include "xcbsideconnection.h"

#include "captureregion.h"
#include "mallocptr.h"
#include "samplinglog.h"

#include <QtGui/qguiapplication.h>
#include <QtGui/qscreen.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Tintora {

namespace {
// On X11 a screen's geometry has its top-left corner in native pixels of the root window and its
// size in points; the device-pixel ratio maps the points of the size to pixels.
struct MainScreen
{
    QPoint nativeOrigin;
    QSize points;
    qreal devicePixelRatio = 1.0;
};

std::optional<MainScreen> mainScreen()
{
    const QScreen *screen = QGuiApplication::screens().value(0);
    if (!screen)
        return std::nullopt;
    return MainScreen { screen->geometry().topLeft(), screen->size(), screen->devicePixelRatio() };
}

} // namespace

bool XcbScreenCapture::applicationRunsOnXWayland()
{
    xcb_connection_t *connection = applicationX11Connection();
    if (!connection)
        return false;
    static constexpr char XWaylandExtension[] = "XWAYLAND";
    const xcb_query_extension_cookie_t cookie =
        xcb_query_extension(connection, sizeof XWaylandExtension - 1, XWaylandExtension);
    const XcbReply<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(connection, cookie, nullptr));
    return reply && reply->present;
}

std::unique_ptr<ScreenCapture> XcbScreenCapture::createForApplication(QString *why)
{
    const auto refuse = [why](const QString &reason) -> std::unique_ptr<ScreenCapture> {
        qCDebug(lcCapture).noquote() << reason;
        if (why)
            *why = reason;
        return nullptr;
    };
    xcb_connection_t *connection = applicationX11Connection();
    if (!connection)
        return refuse(u"not on X11, or Qt exposes no X connection"_s);
    if (applicationRunsOnXWayland())
        return refuse(u"the X server is XWayland, whose root window shows no Wayland windows"_s);
    const xcb_window_t root = XcbRootReader::defaultRoot(connection);
    if (root == XCB_NONE)
        return refuse(u"the X server has no root window for this display"_s);
    // On Qt's connection, Qt's event reader thread wakes for every reply and hands it to the thread
    // that waits for it; on the side connection the sampling thread alone wakes, once a sample.
    if (std::shared_ptr<XcbSideConnection> side = XcbSideConnection::acquire())
        return std::unique_ptr<ScreenCapture>(new XcbScreenCapture(std::move(side), root));
    qCDebug(lcCapture) << "sampling over Qt's own X connection";
    return std::make_unique<XcbScreenCapture>(connection, root);
}

XcbScreenCapture::XcbScreenCapture(xcb_connection_t *connection, xcb_window_t root)
    : m_reader(connection, root)
{ }

XcbScreenCapture::XcbScreenCapture(std::shared_ptr<XcbSideConnection> side, xcb_window_t root)
    : m_side(std::move(side))
    , m_reader(m_side->get(), root)
{ }

XcbScreenCapture::~XcbScreenCapture()
{
    if (m_side)
        m_side->setCarriesSamples(false);
}

void XcbScreenCapture::setSampling(bool sampling)
{
    if (m_side)
        m_side->setCarriesSamples(sampling);
}

QRect XcbScreenCapture::nativeRegionOfMainScreen()
{
    const auto screen = mainScreen();
    if (!screen)
        return QRect();
    return deviceRegionFor(screen->points, screen->devicePixelRatio).translated(screen->nativeOrigin);
}

std::optional<QPoint> XcbScreenCapture::nativeSampledPixelOfMainScreen()
{
    const QRect region = nativeRegionOfMainScreen();
    if (region.isEmpty())
        return std::nullopt;
    return region.topLeft() + pictureCentre(region.size());
}

QString XcbScreenCapture::noRegionError()
{
    return QGuiApplication::screens().isEmpty() ? u"there is no screen"_s
                                                : u"the main screen's capture region is empty"_s;
}

std::optional<QRgb> XcbScreenCapture::sampleMainScreen()
{
    // A GetImage copies the server's pixels unchanged, so the pixel at the centre of a picture of the
    // region is the pixel at the same place on the root window: reading that one pixel is enough,
    // and the cost does not grow with the screen.
    const auto pixel = nativeSampledPixelOfMainScreen();
    if (!pixel) {
        m_error = noRegionError();
        return std::nullopt;
    }
    const auto colour = m_reader.readPixel(*pixel);
    if (!colour)
        m_error = m_reader.errorString();
    return colour;
}

std::optional<QRgb> XcbScreenCapture::sampleWholeRegion()
{
    const QRect region = nativeRegionOfMainScreen();
    if (region.isEmpty()) {
        m_error = noRegionError();
        return std::nullopt;
    }
    const QImage picture = m_reader.grab(region);
    const QPoint centre = pictureCentre(picture.size());
    if (!picture.valid(centre)) {
        m_error = m_reader.errorString();
        return std::nullopt;
    }
    return picture.pixel(centre);
}

} // namespace Tintora
