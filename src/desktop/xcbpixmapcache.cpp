#include "xcbpixmapcache.h"

#include "xcbsideconnection.h"

#include <QtGui/qimage.h>

namespace Tintora {

namespace {
// The busy wheel's frames and every value a label can show, with room to spare; at 54x20 pixels an
// image is about 4 KB on the server.
constexpr qsizetype Capacity = 320;
// The fixed part of a PutImage request, in bytes.
constexpr std::size_t PutImageHeader = 24;
constexpr std::size_t BytesPerRequestUnit = 4;
} // namespace

XcbPixmapCache &XcbPixmapCache::instance()
{
    // Holds only ids: nothing to free when the application ends, after its connection has gone.
    static XcbPixmapCache cache;
    return cache;
}

xcb_pixmap_t XcbPixmapCache::pixmap(const XcbSideConnection &side, xcb_drawable_t drawable,
                                    std::uint8_t depth, const QImage &image)
{
    if (side.serial() != m_connectionSerial) {
        // A new connection: the old pixmaps went with the old one.
        m_entries.clear();
        m_connection = side.get();
        m_connectionSerial = side.serial();
    }
    xcb_connection_t *connection = m_connection;
    const std::pair key(image.cacheKey(), depth);
    if (const auto found = m_entries.find(key); found != m_entries.end()) {
        found->lastUse = ++m_uses;
        return found->pixmap;
    }

    // 32 bits a pixel with the colour in the low 24, in the host's byte order: what the X server takes
    // for these depths once the area has checked its visual.
    const QImage rgb32 = image.convertToFormat(QImage::Format_RGB32);
    const std::size_t maximumRequest =
        std::size_t(xcb_get_maximum_request_length(connection)) * BytesPerRequestUnit;
    if (rgb32.isNull() || PutImageHeader + std::size_t(rgb32.sizeInBytes()) > maximumRequest)
        return XCB_NONE;
    if (m_entries.size() >= Capacity)
        evictLeastRecentlyUsed();

    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    const auto width = std::uint16_t(rgb32.width());
    const auto height = std::uint16_t(rgb32.height());
    xcb_create_pixmap(connection, depth, pixmap, drawable, width, height);
    const xcb_gcontext_t context = xcb_generate_id(connection);
    xcb_create_gc(connection, context, pixmap, 0, nullptr);
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, context, width, height, 0, 0, 0, depth,
                  std::uint32_t(rgb32.sizeInBytes()), rgb32.constBits());
    xcb_free_gc(connection, context);
    m_entries.insert(key, Entry { pixmap, ++m_uses });
    return pixmap;
}

void XcbPixmapCache::evictLeastRecentlyUsed()
{
    auto oldest = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->lastUse < oldest->lastUse)
            oldest = it;
    }
    if (oldest == m_entries.end())
        return;
    // A window showing it keeps its own reference to the pixels.
    xcb_free_pixmap(m_connection, oldest->pixmap);
    m_entries.erase(oldest);
}

} // namespace Tintora
