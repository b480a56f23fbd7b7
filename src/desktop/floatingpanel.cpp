#include "floatingpanel.h"

#include <QtGui/qguiapplication.h>
#include <QtGui/qwindow.h>

#ifdef TINTORA_DESKTOP_HAVE_XCB
#include "mallocptr.h"

#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <array>
#include <cstring>
#endif

namespace Tintora {

#ifdef TINTORA_DESKTOP_HAVE_XCB
namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, false, std::strlen(name), name);
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace
#endif

void markAsFloatingPanel(QWindow *window)
{
#ifdef TINTORA_DESKTOP_HAVE_XCB
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !window || !window->handle())
        return;
    xcb_connection_t *connection = x11->connection();
    // In order of preference; a window manager takes the first type it knows.
    const std::array<xcb_atom_t, 3> types { atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                            atom(connection, "_NET_WM_WINDOW_TYPE_UTILITY"),
                                            atom(connection, "_NET_WM_WINDOW_TYPE_NORMAL") };
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, types.size(),
                        types.data());
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

} // namespace Tintora
