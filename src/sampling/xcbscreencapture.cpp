#include "xcbscreencapture.h"

#include "applicationx11connection.h"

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
    // that waits for it; on a connection of its own the sampling thread alone wakes, once a sample.
    if (XcbConnection own = connectToSameServer(connection, root))
        return std::unique_ptr<ScreenCapture>(new XcbScreenCapture(std::move(own), root));
    qCDebug(lcCapture) << "sampling over Qt's own X connection";
    return std::make_unique<XcbScreenCapture>(connection, root);
}

XcbConnection XcbScreenCapture::connectToSameServer(xcb_connection_t *qtConnection, xcb_window_t qtRoot)
{
    // Qt connects to the display that DISPLAY names unless told otherwise; the root window and the
    // server's identity tell whether this connection reached the same one.
    XcbConnection own(xcb_connect(nullptr, nullptr));
    if (!own || xcb_connection_has_error(own.get()))
        return nullptr;
    const xcb_setup_t *ours = xcb_get_setup(own.get());
    const xcb_setup_t *qts = xcb_get_setup(qtConnection);
    const bool sameServer = XcbRootReader::defaultRoot(own.get()) == qtRoot &&
        ours->release_number == qts->release_number && ours->vendor_len == qts->vendor_len &&
        std::equal(xcb_setup_vendor(ours), xcb_setup_vendor(ours) + ours->vendor_len, xcb_setup_vendor(qts));
    return sameServer ? std::move(own) : nullptr;
}

XcbScreenCapture::XcbScreenCapture(xcb_connection_t *connection, xcb_window_t root)
    : m_reader(connection, root)
{ }

XcbScreenCapture::XcbScreenCapture(XcbConnection connection, xcb_window_t root)
    : m_ownConnection(std::move(connection))
    , m_reader(m_ownConnection.get(), root)
{ }

XcbScreenCapture::~XcbScreenCapture() = default;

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
