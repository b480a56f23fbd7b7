#include "platformchoice.h"

#include <QtCore/qglobal.h>

namespace Tintora {

namespace {
constexpr char QpaPlatformVariable[] = "QT_QPA_PLATFORM";
// Qt takes the first plugin of the list that works.
constexpr char XWaylandFirst[] = "xcb;wayland";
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

} // namespace Tintora
