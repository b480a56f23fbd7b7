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

} // namespace Tintora
