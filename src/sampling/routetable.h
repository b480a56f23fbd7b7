#pragma once

#include <QtCore/qbytearrayview.h>
#include <QtCore/qstring.h>

#include <optional>

namespace Tintora {

// Where the kernel lists its IPv4 routes on Linux; other systems have no such file.
inline constexpr char RouteTablePath[] = "/proc/self/net/route";

// The interface that carries the IPv4 default route in a table in the format of RouteTablePath
// (the one with the lowest metric when there are several), or nothing.
std::optional<QString> defaultRouteInterface(QByteArrayView routeTable);

} // namespace Tintora
