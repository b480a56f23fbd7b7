// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "broadcastaddresslookup.h"

#include "interfacescan.h"

namespace Tintora {

// Without a routing table to ask, the first suitable interface is the destination.
class BroadcastAddressLookup::Private
{
};

BroadcastAddressLookup::BroadcastAddressLookup() = default;
BroadcastAddressLookup::~BroadcastAddressLookup() = default;

std::optional<QHostAddress> BroadcastAddressLookup::current()
{
    return firstInterfaceBroadcastAddress();
}

} // namespace Tintora
