// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qbytearray.h>

namespace Tintora {

// The Qt platform to ask for, given QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY; empty to leave Qt's
// own choice. On a Wayland desktop with XWayland the window goes through XWayland: Wayland gives an
// application no way to keep its window above others, while window managers honour that request of
// X11 windows. Wayland itself stays the fallback, and QT_QPA_PLATFORM always wins.
QByteArray preferredPlatform(const QByteArray &qpaPlatform, const QByteArray &waylandDisplay,
                             const QByteArray &x11Display);

// Applies the choice to this process; before the application object exists.
void choosePlatform();

// Has Qt's X11 backing store send the window's pixels rather than share memory with the X server,
// unless QT_XCB_NO_MITSHM is set already; before the application object exists.
void preferPlainX11Flushes();

} // namespace Tintora
