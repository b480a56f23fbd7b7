// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qobject.h>
#include <QtCore/qstring.h>
#include <QtDBus/qdbusconnection.h>
#include <QtDBus/qdbusmessage.h>

#include <chrono>
#include <functional>

namespace Tintora::KeepAwake {

// Sends a method call without waiting for it: `answered` gets the reply in the event loop, or an error
// (NoReply) once `timeout` has passed without one. Nothing is called once `context` is gone.
void callBus(const QDBusConnection &bus, const QDBusMessage &call, std::chrono::milliseconds timeout,
             QObject *context, std::function<void(const QDBusMessage &)> answered);

// Why an answer is not the one wanted, for the problems and the log: an error's message and name, as
// printable text since a service chose them; any other answer is taken for one to Inhibit.
QString answerProblem(const QDBusMessage &reply);

} // namespace Tintora::KeepAwake
