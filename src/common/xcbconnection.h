#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace Tintora {

struct XcbDisconnect
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

// Owns a connection of its own to an X server: XcbConnection(xcb_connect(nullptr, nullptr)).
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

// Sends what the connection has queued and returns once the X server has handled all of it: the
// cheapest request with a reply, whose reply cannot come before those of the requests ahead of it.
inline void xcbRoundTrip(xcb_connection_t *connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace Tintora
