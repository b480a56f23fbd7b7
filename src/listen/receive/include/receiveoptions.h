// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>
#include <QtNetwork/qhostaddress.h>

#include <optional>

namespace Tintora::Listen {

// What the command line asks of the listener.
struct ReceiveOptions
{
    quint16 port = 0;
    // Set when --multicast was given.
    std::optional<QHostAddress> multicastGroup;
    bool json = false;
    // Stop after this many well-formed reports; nullopt to run until stopped.
    std::optional<qint64> count;
    // Stop after this many seconds; nullopt to run until stopped.
    std::optional<double> seconds;
};

} // namespace Tintora::Listen
