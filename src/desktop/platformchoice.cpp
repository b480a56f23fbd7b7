// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platformchoice.h"

#include <QtCore/qglobal.h>

namespace Tintora {

namespace {
constexpr char QpaPlatformVariable[] = "QT_QPA_PLATFORM";
// Qt takes the first plugin of the list that works.
constexpr char XWaylandFirst[] = "xcb;wayland";
// Set, Qt's X11 backing store sends its pixels with each flush instead of sharing memory with the
// X server.
constexpr char NoSharedMemoryVariable[] = "QT_XCB_NO_MITSHM";
} // namespace

QByteArray preferredPlatform(const QByteArray &qpaPlatform, const QByteArray &waylandDisplay,
                             const QByteArray &x11Display)
{
    if (!qpaPlatform.isEmpty() || waylandDisplay.isEmpty() || x11Display.isEmpty())
        return {};
    return XWaylandFirst;
}

void choosePlatform()
{
    const QByteArray platform =
        preferredPlatform(qgetenv(QpaPlatformVariable), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY"));
    if (!platform.isEmpty())
        qputenv(QpaPlatformVariable, platform);
}

void preferPlainX11Flushes()
{
    // Before painting into memory it shares with the X server, Qt waits for the server to finish
    // reading it, a round trip on every repaint. This window repaints 16x16 pixels eight times a
    // second and is small as a whole, so sending the pixels costs less than that round trip.
    if (!qEnvironmentVariableIsSet(NoSharedMemoryVariable))
        qputenv(NoSharedMemoryVariable, "1");
}

} // namespace Tintora
