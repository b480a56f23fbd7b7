// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sessionbuscheck.h"

#include "busprobe.h"
#include "desktopconstants.h"
#include "desktoplog.h"

#include <QtCore/qbytearray.h>

#include <chrono>
#include <optional>

namespace Tintora {

namespace {
constexpr char SessionBusVariable[] = "DBUS_SESSION_BUS_ADDRESS";

// Where the bus was set aside, the session's own address (empty where the variable was unset).
std::optional<QByteArray> &setAsideAddress()
{
    // No value means the bus was not set aside, which differs from an empty value. Both methods
    // below share this one object.
    static std::optional<QByteArray> address;
    return address;
}
} // namespace

// Only a Silent outcome changes anything; after any other the environment stays as it was.
bool SessionBusCheck::setAsideIfSilent()
{
    const QByteArray address = BusProbe::sessionBusAddress();
    const std::chrono::milliseconds timeout { SessionBusAnswerTimeoutMs };
    if (BusProbe::probe(address, timeout) != BusProbe::Outcome::Silent)
        return false;
    // The variable must be saved before the next line overwrites it, or restoreFor() would hand on
    // the replacement address.
    setAsideAddress() = qgetenv(SessionBusVariable);
    qputenv(SessionBusVariable, QByteArray(UnansweredSessionBusAddress));
    qCWarning(lcDesktop).noquote() << "the session bus did not answer within" << timeout.count() / 1000
                                   << "s; running on its own, without the bus";
    return true;
}

void SessionBusCheck::restoreFor(QProcessEnvironment &environment)
{
    const std::optional<QByteArray> &original = setAsideAddress();
    if (!original)
        return;
    const QString variable = QString::fromLatin1(SessionBusVariable);
    // qgetenv() gives an empty array for an unset variable, so an empty original is restored by
    // removing the entry that the environment may have copied from this process.
    if (original->isEmpty())
        environment.remove(variable);
    else
        environment.insert(variable, QString::fromLocal8Bit(*original));
}

} // namespace Tintora
