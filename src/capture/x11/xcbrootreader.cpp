// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xcbrootreader.h"

#include "mallocptr.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace Tintora {

namespace {
constexpr quint32 AllPlanes = ~quint32(0);

bool fitsX11Rect(const QRect &r)
{
    constexpr int coordMin = std::numeric_limits<qint16>::min();
    constexpr int coordMax = std::numeric_limits<qint16>::max();
    constexpr int sizeMax = std::numeric_limits<quint16>::max();
    return r.x() >= coordMin && r.x() <= coordMax && r.y() >= coordMin && r.y() <= coordMax &&
        r.width() > 0 && r.width() <= sizeMax && r.height() > 0 && r.height() <= sizeMax;
}

const xcb_visualtype_t *findVisual(const xcb_setup_t *setup, xcb_visualid_t id)
{
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem;
             xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == id)
                    return visuals.data;
            }
        }
    }
    return nullptr;
}

int bitsPerPixelForDepth(const xcb_setup_t *setup, quint8 depth)
{
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel;
    }
    return 0;
}
} // namespace

struct XcbRootReader::Reply
{
    XcbReply<xcb_get_image_reply_t> image;
    const XcbPixelFormat *format = nullptr;
    // Bytes from the start of one row to the next, padding included.
    std::size_t stride = 0;
};

XcbRootReader::XcbRootReader(xcb_connection_t *connection, xcb_window_t root)
    : m_connection(connection)
    , m_root(root)
{ }

xcb_window_t XcbRootReader::defaultRoot(xcb_connection_t *connection)
{
    if (!connection || xcb_connection_has_error(connection))
        return XCB_NONE;
    char *host = nullptr;
    int displayNumber = 0;
    int screenNumber = 0;
    if (xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber))
        std::free(host);
    else
        screenNumber = 0;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    xcb_window_t first = XCB_NONE;
    int index = 0;
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens), ++index) {
        if (index == 0)
            first = screens.data->root;
        if (index == screenNumber)
            return screens.data->root;
    }
    return first;
}

const XcbPixelFormat *XcbRootReader::formatFor(quint8 depth, xcb_visualid_t visual)
{
    if (m_cachedFormat.isValid() && depth == m_cachedDepth && visual == m_cachedVisual)
        return &m_cachedFormat;

    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const xcb_visualtype_t *type = findVisual(setup, visual);
    if (!type) {
        m_error = u"the X server sent pixels of an unknown visual 0x%1"_s.arg(visual, 0, 16);
        return nullptr;
    }
    if (type->_class != XCB_VISUAL_CLASS_TRUE_COLOR && type->_class != XCB_VISUAL_CLASS_DIRECT_COLOR) {
        m_error = u"the root window's visual is not a true-colour visual"_s;
        return nullptr;
    }
    const XcbPixelFormat format(bitsPerPixelForDepth(setup, depth),
                                setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST, type->red_mask,
                                type->green_mask, type->blue_mask);
    if (!format.isValid()) {
        m_error = u"the X server's pixel layout for depth %1 is not supported"_s.arg(depth);
        return nullptr;
    }
    m_cachedDepth = depth;
    m_cachedVisual = visual;
    m_cachedFormat = format;
    return &m_cachedFormat;
}

std::optional<XcbRootReader::Reply> XcbRootReader::getImage(const QRect &nativeRect)
{
    if (!m_connection || xcb_connection_has_error(m_connection)) {
        m_error = u"the connection to the X server is broken"_s;
        return std::nullopt;
    }
    if (m_root == XCB_NONE) {
        m_error = u"there is no root window"_s;
        return std::nullopt;
    }
    if (!fitsX11Rect(nativeRect)) {
        m_error = u"the rectangle %1,%2 %3x%4 cannot be read from the X server"_s.arg(nativeRect.x())
                      .arg(nativeRect.y())
                      .arg(nativeRect.width())
                      .arg(nativeRect.height());
        return std::nullopt;
    }

    const auto cookie = xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, qint16(nativeRect.x()),
                                      qint16(nativeRect.y()), quint16(nativeRect.width()),
                                      quint16(nativeRect.height()), AllPlanes);
    xcb_generic_error_t *rawError = nullptr;
    XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(m_connection, cookie, &rawError));
    MallocPtr<xcb_generic_error_t> error(rawError);
    if (error) {
        // BadMatch: the rectangle is not wholly inside the root window.
        m_error = u"the X server refused to read %1,%2 %3x%4 (X error %5)"_s.arg(nativeRect.x())
                      .arg(nativeRect.y())
                      .arg(nativeRect.width())
                      .arg(nativeRect.height())
                      .arg(error->error_code);
        return std::nullopt;
    }
    if (!image) {
        m_error = u"the X server sent no image"_s;
        return std::nullopt;
    }

    const XcbPixelFormat *format = formatFor(image->depth, image->visual);
    if (!format)
        return std::nullopt;
    const auto length = std::size_t(std::max(xcb_get_image_data_length(image.get()), 0));
    const auto height = std::size_t(nativeRect.height());
    const std::size_t stride = length / height;
    if (length == 0 || stride < std::size_t(nativeRect.width()) * std::size_t(format->bytesPerPixel())) {
        m_error = u"the X server sent an image of %1 bytes for %2x%3 pixels"_s.arg(length)
                      .arg(nativeRect.width())
                      .arg(nativeRect.height());
        return std::nullopt;
    }
    return Reply { std::move(image), format, stride };
}

std::optional<QRgb> XcbRootReader::readPixel(QPoint nativePosition)
{
    const auto reply = getImage(QRect(nativePosition, QSize(1, 1)));
    if (!reply)
        return std::nullopt;
    const uchar *data = xcb_get_image_data(reply->image.get());
    const auto colour = reply->format->decode(data, reply->stride);
    if (!colour)
        m_error = u"the X server's pixel could not be decoded"_s;
    return colour;
}

QImage XcbRootReader::grab(const QRect &nativeRect)
{
    const auto reply = getImage(nativeRect);
    if (!reply)
        return {};
    QImage picture(nativeRect.size(), QImage::Format_RGB32);
    if (picture.isNull()) {
        m_error =
            u"no memory for a picture of %1x%2 pixels"_s.arg(nativeRect.width()).arg(nativeRect.height());
        return {};
    }
    const uchar *data = xcb_get_image_data(reply->image.get());
    const auto bytesPerPixel = std::size_t(reply->format->bytesPerPixel());
    for (int y = 0; y < picture.height(); ++y) {
        const uchar *row = data + std::size_t(y) * reply->stride;
        auto *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const std::size_t offset = std::size_t(x) * bytesPerPixel;
            out[x] = reply->format->decode(row + offset, reply->stride - offset).value_or(0);
        }
    }
    return picture;
}

} // namespace Tintora
