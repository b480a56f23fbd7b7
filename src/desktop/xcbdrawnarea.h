#pragma once

#include "serverdrawnarea.h"

#include <QtCore/qpointer.h>
#include <QtCore/qrect.h>
#include <QtGui/qimage.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <variant>

namespace Tintora {

class XcbSideConnection;

// The X11 form of a server-drawn area: a child window of the widget's X window whose background the
// X server paints, from a pixmap of the image (XcbPixmapCache) or from a pixel value for a colour.
// Showing another image or colour is two small requests and no reply. They go over Tintora's side
// connection (XcbSideConnection), where a heartbeat's can ride with the next sample's request.
class XcbDrawnArea : public ServerDrawnArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XcbDrawnArea)

public:
    // nullptr unless the widget's window is on an X server, in a 24- or 32-bit true-colour visual laid
    // out as Qt's RGB32 images are, so that neither images nor colours need converting.
    static std::unique_ptr<XcbDrawnArea> create(QWidget *widget, const QMargins &margins);
    ~XcbDrawnArea() override;

    bool showImage(const QImage &image, Delivery delivery = Delivery::Prompt) override;
    bool showColour(QRgb colour) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    XcbDrawnArea(std::shared_ptr<XcbSideConnection> side, QWidget *widget, const QMargins &margins,
                 std::uint8_t depth, xcb_window_t root);

    // Makes, places, maps and unmaps the child window so that it matches the widget.
    void follow();
    // The widget and its ancestors up to its native window: where the moves and hides it follows happen.
    void watchAncestors();
    bool hasSomethingToShow() const;
    void createWindow();
    void destroyWindow();
    // Sets the window's background to what is shown and has the X server paint it.
    void paintBackground(Delivery delivery = Delivery::Prompt);

    std::shared_ptr<XcbSideConnection> m_side;
    xcb_connection_t *m_connection;
    QPointer<QWidget> m_widget;
    QMargins m_margins;
    std::uint8_t m_depth;
    // Pixmaps are made for the root window's screen: unlike Qt's window, it never goes away, so an image
    // uploaded while Qt replaces its window is still good for the new one.
    xcb_window_t m_root;
    QList<QPointer<QObject>> m_watched;

    // The widget's native window, which ours is a child of, and ours in its device pixels.
    xcb_window_t m_host = XCB_NONE;
    xcb_window_t m_window = XCB_NONE;
    QRect m_geometry;
    bool m_mapped = false;

    // Nothing yet, an image, or a colour.
    std::variant<std::monostate, QImage, QRgb> m_shown;
};

} // namespace Tintora
