// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xcbscreencapture.h"

#include "capturelog.h"
#include "captureregion.h"
#include "mallocptr.h"
#include "sampledscreen.h"
#include "xcbconnection.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qcoreapplication.h>
#include <QtGui/qguiapplication.h>
#include <QtGui/qscreen.h>

#include <cstdint>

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

// The sampled screen: the main one unless the user named another.
std::optional<MainScreen> mainScreen()
{
    const QScreen *screen = SampledScreen::screen();
    if (!screen)
        return std::nullopt;
    return MainScreen { screen->geometry().topLeft(), screen->size(), screen->devicePixelRatio() };
}

// Followed by the process id: an atom name that no other process uses.
constexpr char ProbeAtomPrefix[] = "_TINTORA_CAPTURE_CONNECTION_";

// Qt connects to the display its command line or DISPLAY names, and another server may answer at
// DISPLAY; two alike servers share the root window's id, the vendor and the release. Atoms belong to
// a server: a name that only this process uses, made over our connection, is known to Qt's connection,
// under the same number, only when both reach the same server.
bool reachTheSameServer(xcb_connection_t *ours, xcb_connection_t *qts)
{
    const QByteArray name = ProbeAtomPrefix + QByteArray::number(QCoreApplication::applicationPid());
    const auto length = std::uint16_t(name.size());
    const XcbReply<xcb_intern_atom_reply_t> made(
        xcb_intern_atom_reply(ours, xcb_intern_atom(ours, false, length, name.constData()), nullptr));
    if (!made || made->atom == XCB_ATOM_NONE)
        return false;
    const XcbReply<xcb_intern_atom_reply_t> known(
        xcb_intern_atom_reply(qts, xcb_intern_atom(qts, true, length, name.constData()), nullptr));
    return known && known->atom == made->atom;
}

XcbConnection connectToQtsServer(xcb_connection_t *qtConnection)
{
    XcbConnection own(xcb_connect(nullptr, nullptr));
    if (!own || xcb_connection_has_error(own.get()) || !reachTheSameServer(own.get(), qtConnection))
        return nullptr;
    return own;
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
    if (XcbConnection own = connectToQtsServer(connection))
        return std::unique_ptr<ScreenCapture>(new XcbScreenCapture(std::move(own), root));
    qCDebug(lcCapture) << "sampling over Qt's own X connection";
    return std::make_unique<XcbScreenCapture>(connection, root);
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
    return SampledScreen::screen() ? u"the screen's capture region is empty"_s
                                   : SampledScreen::missingError();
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
