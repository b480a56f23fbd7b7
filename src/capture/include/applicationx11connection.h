#pragma once

#include <xcb/xcb.h>

namespace Tintora {

// Qt's own connection to the X server while Qt runs on X11, else nullptr. It belongs to the
// application, not to any window. Other platforms may still answer Qt's X11 interface (offscreen does,
// without a connection or with one whose windows are not Qt's), so the platform is checked first.
xcb_connection_t *applicationX11Connection();

} // namespace Tintora
