// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtNetwork/qhostaddress.h>

#include <memory>
#include <optional>

namespace Tintora {

// Where colour reports go, looked up afresh on every call so that a network change is followed:
// the IPv4 broadcast address of the interface that carries the default route or, where that has
// none, of the first interface that is up, running, broadcast-capable and not loopback.
// On Linux the kernel is asked directly and tells of every network change, so an answer is kept
// exactly until something changed; elsewhere every call scans the interfaces.
class BroadcastAddressLookup
{
public:
    BroadcastAddressLookup();
    ~BroadcastAddressLookup();
    BroadcastAddressLookup(const BroadcastAddressLookup &) = delete;
    BroadcastAddressLookup &operator=(const BroadcastAddressLookup &) = delete;

    std::optional<QHostAddress> current();

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace Tintora
