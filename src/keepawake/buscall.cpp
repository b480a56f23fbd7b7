// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buscall.h"

#include "printabletext.h"

#include <QtDBus/qdbuspendingcall.h>

#include <utility>

namespace Tintora::KeepAwake {

// Makes D-Bus calls without blocking and words their failures. The watcher is a child of the
// context, so destroying the context drops the callback with it; errors reach the same callback as
// successes, for answerProblem() to describe.
void callBus(const QDBusConnection &bus, const QDBusMessage &call, std::chrono::milliseconds timeout,
             QObject *context, std::function<void(const QDBusMessage &)> answered)
{
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, int(timeout.count())), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [answered = std::move(answered)](QDBusPendingCallWatcher *finished) {
                         // Deleted later because the watcher is still emitting its signal here;
                         // its reply is read before the callback runs.
                         finished->deleteLater();
                         answered(finished->reply());
                     });
}

QString answerProblem(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ErrorMessage
        ? QStringLiteral("%1 (%2)").arg(printableText(reply.errorMessage()), printableText(reply.errorName()))
        : QStringLiteral("unexpected answer to Inhibit");
}

} // namespace Tintora::KeepAwake
