// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "floatingpanel.h"

#include "tintora-config.h"

#include <QtGui/qwindow.h>

#if TINTORA_HAVE_XCB
#include "mallocptr.h"
#include "xcbconnection.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstring>
#endif

namespace Tintora {

#if TINTORA_HAVE_XCB
namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, false, std::strlen(name), name);
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace
#endif

void offerMoveAndCloseOnly(QWindow *window)
{
#if TINTORA_HAVE_XCB
    xcb_connection_t *connection = applicationX11Connection();
    if (!connection || !window || !window->handle())
        return;
    // _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
    enum : std::uint32_t {
        HintsFunctions = 1U << 0,
        HintsDecorations = 1U << 1,
        FunctionMove = 1U << 2,
        FunctionClose = 1U << 5,
        DecorationBorder = 1U << 1,
        DecorationTitle = 1U << 3,
    };
    const std::array<std::uint32_t, 5> hints { HintsFunctions | HintsDecorations,
                                               FunctionMove | FunctionClose,
                                               DecorationBorder | DecorationTitle, 0, 0 };
    const xcb_atom_t motifHints = atom(connection, "_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), motifHints,
                        motifHints, 32, hints.size(), hints.data());
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

} // namespace Tintora
