// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "singleinstance.h"

#include "applicationadaptor.h"
#include "desktopconstants.h"
#include "desktoplog.h"
#include "printabletext.h"
#include "tintora-config.h"

#include <QtCore/qvariant.h>
#include <QtDBus/qdbusconnection.h>
#include <QtDBus/qdbusconnectioninterface.h>
#include <QtDBus/qdbusmessage.h>

using namespace Qt::StringLiterals;

namespace Tintora {

namespace {
constexpr auto ApplicationInterface = "org.freedesktop.Application"_L1;
// The bus daemon's RequestName: its flag that asks not to wait in line, and its answers that mean ours.
constexpr auto BusService = "org.freedesktop.DBus"_L1;
constexpr auto BusPath = "/org/freedesktop/DBus"_L1;
constexpr uint RequestNameDoNotQueue = 4;
constexpr uint RequestNamePrimaryOwner = 1;
constexpr uint RequestNameAlreadyOwner = 4;
} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
    new ApplicationAdaptor(this);
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::actionActivated(const QString &action)
{
    if (action == QLatin1StringView(StartAction)) {
        Q_EMIT startRequested();
        return;
    }
    qCWarning(lcDesktop).noquote() << "ignoring the unknown action" << printableText(action);
    Q_EMIT activateRequested();
}

SingleInstance::Role SingleInstance::claim(bool start)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        qCInfo(lcDesktop).noquote() << "no session bus, so no check for a running Tintora:"
                                    << bus.lastError().message();
        return Role::Alone;
    }
    const QString service = QStringLiteral(TINTORA_APP_ID);
    const QString path = QString::fromLatin1(ApplicationObjectPath);
    // The object is there before the name, so that a start right after the claim finds it.
    if (!bus.registerObject(path, this, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcDesktop).noquote() << "cannot offer" << path << "on the session bus; running on its own";
        return Role::Alone;
    }
    // RequestName as registerService() asks it, but within ClaimTimeoutMs: a bus that stops answering
    // now must not keep the window from opening.
    QDBusMessage request = QDBusMessage::createMethodCall(BusService, BusPath, BusService, u"RequestName"_s);
    request << service << RequestNameDoNotQueue;
    const QDBusMessage reply = bus.call(request, QDBus::Block, ClaimTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != u"u") {
        qCWarning(lcDesktop).noquote()
            << "cannot claim" << service
            << "on the session bus; running on its own:" << printableText(reply.errorMessage());
        bus.unregisterObject(path);
        return Role::Alone;
    }
    const uint outcome = reply.arguments().constFirst().toUInt();
    if (outcome == RequestNamePrimaryOwner || outcome == RequestNameAlreadyOwner)
        return Role::First;
    bus.unregisterObject(path);

    // The platform data would carry an activation token; none is at hand here, so the window
    // manager's focus rules decide whether the window takes the focus.
    QDBusMessage call = start
        ? QDBusMessage::createMethodCall(service, path, ApplicationInterface, u"ActivateAction"_s)
        : QDBusMessage::createMethodCall(service, path, ApplicationInterface, u"Activate"_s);
    if (start)
        call << QString::fromLatin1(StartAction) << QVariant::fromValue(QVariantList());
    call << QVariantMap();
    const QDBusMessage answer = bus.call(call, QDBus::Block, HandOverTimeoutMs);
    if (answer.type() == QDBusMessage::ErrorMessage) {
        // The name's owner is there but does not answer as Tintora does: better a second window
        // than none.
        qCWarning(lcDesktop).noquote() << "the running Tintora did not answer; running on its own:"
                                       << printableText(answer.errorMessage());
        return Role::Alone;
    }
    qCInfo(lcDesktop) << "Tintora runs already; its window was brought forward";
    return Role::HandedOver;
}

} // namespace Tintora
