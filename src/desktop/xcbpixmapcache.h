#pragma once

#include <QtCore/qhash.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <utility>

class QImage;

namespace Tintora {

class XcbSideConnection;

// Images handed to the X server once, as pixmaps, and kept there by QImage::cacheKey(): every
// server-drawn area of the application shares them, so that an image shown again costs nothing but its
// pixmap's id. Once more than a few hundred are kept, the least recently shown goes.
class XcbPixmapCache
{
    Q_DISABLE_COPY_MOVE(XcbPixmapCache)

public:
    XcbPixmapCache() = default;

    // The application's cache, for the side connection to the X server.
    static XcbPixmapCache &instance();

    // The pixmap of this depth holding the image, uploaded first if need be; XCB_NONE when the image
    // cannot be uploaded in one request. The drawable tells the X server which screen it is for.
    xcb_pixmap_t pixmap(const XcbSideConnection &side, xcb_drawable_t drawable, std::uint8_t depth,
                        const QImage &image);

private:
    struct Entry
    {
        xcb_pixmap_t pixmap = XCB_NONE;
        quint64 lastUse = 0;
    };
    void evictLeastRecentlyUsed();

    xcb_connection_t *m_connection = nullptr;
    quint64 m_connectionSerial = 0;
    // By the image's cache key and the pixmap's depth.
    QHash<std::pair<qint64, std::uint8_t>, Entry> m_entries;
    quint64 m_uses = 0;
};

} // namespace Tintora
