// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>

#include <optional>
#include <span>

namespace Tintora {

// One IPv4 route of the main routing table, as far as choosing the default route needs it.
struct RouteEntry
{
    int destinationPrefixLength = 0;
    bool unicast = true;
    int interfaceIndex = 0;
    quint32 metric = 0;
};

// The interface that carries the default route: among the routes to 0.0.0.0/0 that lead out of an
// interface, the one with the lowest metric.
std::optional<int> defaultRouteInterface(std::span<const RouteEntry> routes);

} // namespace Tintora
