// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtNetwork/qhostaddress.h>

#include <optional>

namespace Tintora {

// The IPv4 broadcast address of the first interface that is up, running, broadcast-capable and not
// loopback: where reports go when the default route tells nothing.
std::optional<QHostAddress> firstInterfaceBroadcastAddress();

} // namespace Tintora
