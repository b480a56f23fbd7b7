#pragma once

#include <QtNetwork/qhostaddress.h>

#include <optional>

namespace Tintora {

// Where colour reports go, looked up afresh on every call so that a network change is followed:
// the IPv4 broadcast address of the interface that carries the default route or, where that has
// none, of the first interface that is up, running, broadcast-capable and not loopback.
std::optional<QHostAddress> currentBroadcastAddress();

} // namespace Tintora
