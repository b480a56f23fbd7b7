// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qprocess.h>

namespace Tintora {

// Qt's own start-up reaches for the session bus with no time limit: the menu bar asks it for a global
// menu, and on newer Qt the platform asks the portal for its settings, before any window exists. A bus
// that accepts connections but does not answer (a hung or stopped session daemon) would keep the window
// from ever opening. So before the application object exists the bus is asked, within
// SessionBusAnswerTimeoutMs, whether it answers at all; one that does not is set aside for the whole
// run: this process's DBUS_SESSION_BUS_ADDRESS points at nothing, so that everything in it finds no
// session bus at once and does without, as on a bare X server.
class SessionBusCheck
{
public:
    SessionBusCheck() = delete;

    // Returns whether the bus was set aside; says so in one warning then.
    static bool setAsideIfSilent();
    // Gives a program that Tintora starts the session's own bus, also where it was set aside here:
    // such a program does its own waiting.
    static void restoreFor(QProcessEnvironment &environment);
};

} // namespace Tintora
