// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "logininhibitor.h"

#include "buscall.h"
#include "keepawakeconstants.h"
#include "keepawakelog.h"

#include <QtCore/qtimer.h>
#include <QtDBus/qdbuserror.h>
#include <QtDBus/qdbusmessage.h>

namespace Tintora::KeepAwake {

LoginInhibitor::LoginInhibitor(const QDBusConnection &systemBus, QObject *parent)
    : QObject(parent)
    , m_bus(systemBus)
{ }

LoginInhibitor::~LoginInhibitor() = default;

void LoginInhibitor::acquire()
{
    // Without a connection no call is made; the failure is noted and acquired() still follows, so
    // a caller waiting for it is not left hanging.
    if (!m_bus.isConnected()) {
        m_problems << QStringLiteral("no system bus: %1").arg(m_bus.lastError().message());
        // Emitted from the event loop, not from here, so that acquired() arrives after acquire()
        // has returned, just as it does with an answer from the bus.
        QTimer::singleShot(0, this, &LoginInhibitor::acquired);
        return;
    }
    // The lock comes as a descriptor inside the reply, so a connection that cannot carry
    // descriptors could not deliver it.
    if (!m_bus.connectionCapabilities().testFlag(QDBusConnection::UnixFileDescriptorPassing)) {
        m_problems << QStringLiteral("%1: the system bus cannot pass file descriptors")
                          .arg(QLatin1StringView(LoginService));
        QTimer::singleShot(0, this, &LoginInhibitor::acquired);
        return;
    }

    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(LoginService), QString::fromLatin1(LoginPath),
                                       QString::fromLatin1(LoginManagerInterface), QStringLiteral("Inhibit"));
    call << QString::fromLatin1(LoginInhibitWhat) << QString::fromLatin1(InhibitorWho)
         << QString::fromLatin1(InhibitorWhy) << QString::fromLatin1(LoginInhibitMode);
    callBus(m_bus, call, BusCallTimeout, this, [this](const QDBusMessage &reply) {
        // Storing a late descriptor after release() would take the lock again with nobody left to
        // close it.
        if (m_releasing)
            return;
        qCDebug(lcKeepAwake) << "Inhibit on" << LoginService << "answered" << reply;
        // The signature check comes first because constFirst() needs a non-empty list. A reply of
        // another shape leaves m_lock invalid and is noted as a problem below.
        if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == u"h")
            m_lock = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
        if (!m_lock.isValid()) {
            m_problems << QStringLiteral("%1: %2").arg(QLatin1StringView(LoginService), answerProblem(reply));
        }
        Q_EMIT acquired();
    });
}

void LoginInhibitor::release()
{
    // This is not set back, so an object serves one hold only: the answer to a later acquire()
    // would be dropped without acquired().
    m_releasing = true;
    // Closing the last copy of the descriptor is what ends the lock.
    m_lock = QDBusUnixFileDescriptor();
    QTimer::singleShot(0, this, &LoginInhibitor::released);
}

} // namespace Tintora::KeepAwake
