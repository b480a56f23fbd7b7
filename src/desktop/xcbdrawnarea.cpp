#include "xcbdrawnarea.h"

#include "applicationx11connection.h"
#include "mallocptr.h"
#include "xcbconnection.h"
#include "xcbpixmapcache.h"
#include "xcbsideconnection.h"

#include <QtCore/qcoreevent.h>
#include <QtCore/qpointer.h>
#include <QtCore/qsysinfo.h>
#include <QtGui/qimage.h>
#include <QtWidgets/qwidget.h>

#include <array>

namespace Tintora {

namespace {

// The only pixel layout handed to the X server as it is: 32 bits a pixel, 8 bits each of red, green
// and blue from the top down, in the host's byte order, as in QImage::Format_RGB32.
constexpr std::uint8_t Rgb32BitsPerPixel = 32;
constexpr std::uint32_t RedMask = 0xff0000;
constexpr std::uint32_t GreenMask = 0x00ff00;
constexpr std::uint32_t BlueMask = 0x0000ff;
constexpr std::uint8_t ColourDepth = 24;
constexpr std::uint8_t AlphaDepth = 32;
// A 32-bit visual keeps alpha in the top byte: the area is always opaque.
constexpr std::uint32_t OpaqueAlpha = 0xff000000;

bool hostByteOrder(const xcb_setup_t *setup)
{
    const auto lsbFirst = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    return setup->image_byte_order == (lsbFirst ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST);
}

bool rgb32Pixmaps(const xcb_setup_t *setup, std::uint8_t depth)
{
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == Rgb32BitsPerPixel;
    }
    return false;
}

bool rgbVisual(const xcb_setup_t *setup, xcb_visualid_t visual)
{
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
             xcb_depth_next(&depth)) {
            for (auto type = xcb_depth_visuals_iterator(depth.data); type.rem; xcb_visualtype_next(&type)) {
                if (type.data->visual_id != visual)
                    continue;
                return type.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && type.data->red_mask == RedMask &&
                    type.data->green_mask == GreenMask && type.data->blue_mask == BlueMask;
            }
        }
    }
    return false;
}

// A rectangle of points in device pixels, its edges rounded as Qt rounds the widgets around it.
QRect deviceRect(const QRect &rect, qreal ratio)
{
    const QPoint topLeft(qRound(rect.left() * ratio), qRound(rect.top() * ratio));
    const QPoint end(qRound((rect.right() + 1) * ratio), qRound((rect.bottom() + 1) * ratio));
    return QRect(topLeft, end - QPoint(1, 1));
}

// Our windows are children of Qt's, made over another connection: the X server must have made Qt's
// window before it hears of ours. A round trip over Qt's connection sends what Qt queued and waits until
// the server has handled it.
void waitForApplicationRequests()
{
    if (xcb_connection_t *qt = applicationX11Connection())
        xcbRoundTrip(qt);
}

// Destroys a window that its parent may already have taken with it, without an error for that case.
void destroyQuietly(xcb_connection_t *connection, xcb_window_t window)
{
    xcb_discard_reply(connection, xcb_destroy_window_checked(connection, window).sequence);
}

} // namespace

std::unique_ptr<XcbDrawnArea> XcbDrawnArea::create(QWidget *widget, const QMargins &margins)
{
    xcb_connection_t *qt = applicationX11Connection();
    const QWidget *host = widget ? widget->nativeParentWidget() : nullptr;
    if (!qt || !host || !host->internalWinId())
        return nullptr;
    std::shared_ptr<XcbSideConnection> side = XcbSideConnection::acquire();
    if (!side)
        return nullptr;
    const auto hostWindow = xcb_window_t(host->internalWinId());

    // Our window shares its parent's visual and depth; both must take RGB32 pixels unchanged. Asked over
    // Qt's connection, which also makes sure that the server knows the parent by now.
    const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(qt, hostWindow);
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(qt, hostWindow);
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(qt, attributesCookie, nullptr));
    const XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(qt, geometryCookie, nullptr));
    if (!attributes || !geometry)
        return nullptr;
    const xcb_setup_t *setup = xcb_get_setup(side->get());
    const std::uint8_t depth = geometry->depth;
    if ((depth != ColourDepth && depth != AlphaDepth) || !hostByteOrder(setup) ||
        !rgb32Pixmaps(setup, depth) || !rgbVisual(setup, attributes->visual))
        return nullptr;
    return std::unique_ptr<XcbDrawnArea>(
        new XcbDrawnArea(std::move(side), widget, margins, depth, geometry->root));
}

XcbDrawnArea::XcbDrawnArea(std::shared_ptr<XcbSideConnection> side, QWidget *widget, const QMargins &margins,
                           std::uint8_t depth, xcb_window_t root)
    : ServerDrawnArea()
    , m_side(std::move(side))
    , m_connection(m_side->get())
    , m_widget(widget)
    , m_margins(margins)
    , m_depth(depth)
    , m_root(root)
{
    // The host the factory has just asked about is known to the server.
    if (const QWidget *host = widget->nativeParentWidget())
        m_host = xcb_window_t(host->internalWinId());
    watchAncestors();
    follow();
}

XcbDrawnArea::~XcbDrawnArea()
{
    for (const QPointer<QObject> &watched : std::as_const(m_watched)) {
        if (watched)
            watched->removeEventFilter(this);
    }
    destroyWindow();
    xcb_flush(m_connection);
}

void XcbDrawnArea::watchAncestors()
{
    for (const QPointer<QObject> &watched : std::as_const(m_watched)) {
        if (watched)
            watched->removeEventFilter(this);
    }
    m_watched.clear();
    for (QWidget *widget = m_widget; widget; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        m_watched << widget;
        if (widget->internalWinId())
            break;
    }
}

bool XcbDrawnArea::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        watchAncestors();
        follow();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WinIdChange:
    case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
#endif
        follow();
        break;
    default:
        break;
    }
    return ServerDrawnArea::eventFilter(watched, event);
}

bool XcbDrawnArea::hasSomethingToShow() const
{
    return !std::holds_alternative<std::monostate>(m_shown);
}

void XcbDrawnArea::follow()
{
    QWidget *host = m_widget ? m_widget->nativeParentWidget() : nullptr;
    const xcb_window_t hostWindow = host ? xcb_window_t(host->internalWinId()) : XCB_NONE;
    if (hostWindow != m_host) {
        // A new native window for the widget: ours went with the old one, or belongs to it.
        destroyWindow();
        m_host = hostWindow;
        if (m_host != XCB_NONE)
            waitForApplicationRequests();
    }
    if (m_host == XCB_NONE)
        return;

    const QRect inHost = QRect(m_widget->mapTo(host, QPoint()), m_widget->size()).marginsRemoved(m_margins);
    const QRect geometry = deviceRect(inHost, m_widget->devicePixelRatioF());
    const bool visible = m_widget->isVisibleTo(host) && geometry.isValid() && hasSomethingToShow();
    if (m_window == XCB_NONE) {
        if (!visible)
            return;
        m_geometry = geometry;
        createWindow();
    } else if (geometry != m_geometry) {
        m_geometry = geometry;
        const std::array<std::uint32_t, 4> values { std::uint32_t(geometry.x()), std::uint32_t(geometry.y()),
                                                    std::uint32_t(geometry.width()),
                                                    std::uint32_t(geometry.height()) };
        xcb_configure_window(m_connection, m_window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values.data());
        m_side->flushBeforeSleep();
    }
    if (visible != m_mapped) {
        m_mapped = visible;
        if (visible)
            xcb_map_window(m_connection, m_window);
        else
            xcb_unmap_window(m_connection, m_window);
        m_side->flushBeforeSleep();
    }
}

void XcbDrawnArea::createWindow()
{
    m_window = xcb_generate_id(m_connection);
    // Same depth, visual and colour map as the parent; no events of its own, so pointer events go on
    // to the widget's window as if ours were not there.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_host, std::int16_t(m_geometry.x()),
                      std::int16_t(m_geometry.y()), std::uint16_t(m_geometry.width()),
                      std::uint16_t(m_geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    m_mapped = false;
    paintBackground();
}

void XcbDrawnArea::destroyWindow()
{
    if (m_window != XCB_NONE) {
        destroyQuietly(m_connection, m_window);
        m_side->flushBeforeSleep();
    }
    m_window = XCB_NONE;
    m_mapped = false;
}

void XcbDrawnArea::paintBackground(Delivery delivery)
{
    if (m_window == XCB_NONE)
        return;
    if (const auto *image = std::get_if<QImage>(&m_shown)) {
        const std::uint32_t pixmap = XcbPixmapCache::instance().pixmap(*m_side, m_root, m_depth, *image);
        xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXMAP, &pixmap);
    } else if (const auto *colour = std::get_if<QRgb>(&m_shown)) {
        const std::uint32_t pixel = (*colour & RGB_MASK) | (m_depth == AlphaDepth ? OpaqueAlpha : 0);
        xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXEL, &pixel);
    } else {
        return;
    }
    // Without exposure events: nobody needs to hear of it.
    xcb_clear_area(m_connection, 0, m_window, 0, 0, 0, 0);
    if (delivery == Delivery::WithNextSample)
        m_side->flushWithNextSample();
    else
        m_side->flushBeforeSleep();
}

bool XcbDrawnArea::showImage(const QImage &image, Delivery delivery)
{
    if (m_host == XCB_NONE)
        follow();
    if (m_host == XCB_NONE || image.isNull() ||
        XcbPixmapCache::instance().pixmap(*m_side, m_root, m_depth, image) == XCB_NONE) {
        // Nothing of ours may then cover what the widget paints instead.
        m_shown = std::monostate();
        follow();
        return false;
    }
    m_shown = image;
    if (m_window == XCB_NONE || !m_mapped)
        follow();
    paintBackground(delivery);
    return m_host != XCB_NONE;
}

bool XcbDrawnArea::showColour(QRgb colour)
{
    m_shown = colour;
    if (m_window == XCB_NONE || !m_mapped)
        follow();
    paintBackground();
    return m_host != XCB_NONE;
}

} // namespace Tintora
