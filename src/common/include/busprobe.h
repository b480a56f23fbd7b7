// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qbytearray.h>

#include <chrono>

namespace Tintora {

// Asks a D-Bus daemon whether it answers at all, without libdbus and with a bound. QtDBus greets a bus
// (SASL, then Hello) on its one internal thread with no time limit while the daemon has not yet
// authenticated the connection: a daemon that accepts connections but reads nothing (stopped, hung)
// holds that thread, and with it every bus connection and call of the process, for as long as it stays
// so. The probe connects to the bus's socket itself and asks for the authentication mechanisms, which
// any daemon answers at once.
class BusProbe
{
public:
    enum class Outcome {
        // The daemon answered: connecting through QtDBus will not hang in the greeting.
        Answered,
        // Something accepts connections there but said nothing within the time.
        Silent,
        // Nothing listens there: libdbus fails at once by itself.
        Unreachable,
        // An address the probe does not speak (tcp, autolaunch, ...): left to libdbus.
        Untested,
    };

    BusProbe() = delete;

    // The session and the system bus's addresses as libdbus finds them.
    static QByteArray sessionBusAddress();
    static QByteArray systemBusAddress();

    // Tries the address's entries in order, as libdbus does, and waits at most `timeout` in all.
    static Outcome probe(const QByteArray &address, std::chrono::milliseconds timeout);
};

} // namespace Tintora
