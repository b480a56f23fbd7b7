// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "defaultroute.h"

namespace Tintora {

std::optional<int> defaultRouteInterface(std::span<const RouteEntry> routes)
{
    const RouteEntry *best = nullptr;
    for (const RouteEntry &route : routes) {
        if (route.destinationPrefixLength != 0 || !route.unicast || route.interfaceIndex <= 0)
            continue;
        if (!best || route.metric < best->metric)
            best = &route;
    }
    if (!best)
        return std::nullopt;
    return best->interfaceIndex;
}

} // namespace Tintora
