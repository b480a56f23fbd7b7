// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <xcb/xcb.h>

#include <memory>

namespace Tintora {

struct XcbDisconnect
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

// Owns a connection of its own to an X server: XcbConnection(xcb_connect(nullptr, nullptr)).
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

// Qt's own connection to the X server while Qt runs on X11, else nullptr. It belongs to the
// application, not to any window. Other platforms may still answer Qt's X11 interface (offscreen does,
// without a connection or with one whose windows are not Qt's), so the platform is checked first.
xcb_connection_t *applicationX11Connection();

} // namespace Tintora
