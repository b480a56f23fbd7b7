// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktopinhibitor.h"

#include "buscall.h"
#include "keepawakeconstants.h"
#include "keepawakelog.h"

#include <QtCore/qtimer.h>
#include <QtCore/qvariant.h>
#include <QtCore/qvariantmap.h>
#include <QtDBus/qdbuserror.h>
#include <QtDBus/qdbusextratypes.h>
#include <QtDBus/qdbusmessage.h>

namespace Tintora::KeepAwake {

// Asks the desktop portal to hold back idling and suspend, then GNOME's session manager if the
// portal does not grant it. Both requests go through callBus(), and m_provider records which was
// granted, which decides how release() undoes it: by closing the request object or by handing back
// the cookie. An object serves for one acquire() and one release(), because m_releasing is never
// reset and makes later answers to acquire() be dropped.
DesktopInhibitor::DesktopInhibitor(const QDBusConnection &sessionBus, QObject *parent)
    : QObject(parent)
    , m_bus(sessionBus)
{ }

DesktopInhibitor::~DesktopInhibitor() = default;

void DesktopInhibitor::acquire()
{
    if (!m_bus.isConnected()) {
        m_problems << QStringLiteral("no session bus: %1").arg(m_bus.lastError().message());
        // Posted so that acquired() comes after acquire() has returned, as it does when a service
        // answers.
        QTimer::singleShot(0, this, &DesktopInhibitor::acquired);
        return;
    }
    // The portal first: it is what the desktop offers to every application, sandboxed or not.
    acquireThroughPortal();
}

void DesktopInhibitor::acquireThroughPortal()
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1StringView(PortalService), QLatin1StringView(PortalPath),
                                       QLatin1StringView(PortalInhibitInterface), QStringLiteral("Inhibit"));
    const QVariantMap options { { QStringLiteral("handle_token"), QString::fromLatin1(PortalHandleToken) },
                                { QStringLiteral("reason"), QString::fromLatin1(InhibitorWhy) } };
    // No parent window: the helper has none.
    call << QString() << DesktopInhibitFlags << options;
    callBus(m_bus, call, BusCallTimeout, this, [this](const QDBusMessage &reply) {
        // Without this check, a refusal arriving during release would start a second request, to
        // GNOME's session manager.
        if (m_releasing)
            return;
        qCDebug(lcKeepAwake) << "Inhibit on" << PortalService << "answered" << reply;
        // The signature is checked as well as the type because constFirst() needs a non-empty
        // list, and the path needs an object path in it.
        if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == u"o") {
            m_requestPath = reply.arguments().constFirst().value<QDBusObjectPath>().path();
            m_provider = Provider::Portal;
            Q_EMIT acquired();
            return;
        }
        // Kept aside, as it becomes a reported problem only if GNOME's session manager fails too.
        m_portalProblem = answerProblem(reply);
        acquireThroughGnomeSession();
    });
}

void DesktopInhibitor::acquireThroughGnomeSession()
{
    // The arguments' C++ types set the D-Bus signature: quint32(0) is sent as u, where a plain 0
    // would be sent as i. The flags are 4 | 8 = 12.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1StringView(GnomeSessionService), QLatin1StringView(GnomeSessionPath),
        QLatin1StringView(GnomeSessionInterface), QStringLiteral("Inhibit"));
    // No toplevel window: its X id is 0.
    call << QString::fromLatin1(InhibitorWho) << quint32(0) << QString::fromLatin1(InhibitorWhy)
         << DesktopInhibitFlags;
    callBus(m_bus, call, BusCallTimeout, this, [this](const QDBusMessage &reply) {
        if (m_releasing)
            return;
        qCDebug(lcKeepAwake) << "Inhibit on" << GnomeSessionService << "answered" << reply;
        if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == u"u") {
            // A cookie of 0 counts as a grant too, since isHeld() looks only at m_provider.
            m_cookie = reply.arguments().constFirst().toUInt();
            m_provider = Provider::GnomeSession;
        } else {
            m_problems << QStringLiteral("%1: %2").arg(QLatin1StringView(PortalService), m_portalProblem)
                       << QStringLiteral("%1: %2").arg(QLatin1StringView(GnomeSessionService),
                                                       answerProblem(reply));
        }
        Q_EMIT acquired();
    });
}

void DesktopInhibitor::release()
{
    m_releasing = true;
    // Copied before it is cleared: isHeld() is false from here on, while the copy still chooses
    // the call to make.
    const Provider provider = m_provider;
    m_provider = Provider::None;
    QDBusMessage call;
    if (provider == Provider::Portal) {
        call = QDBusMessage::createMethodCall(QLatin1StringView(PortalService), m_requestPath,
                                              QLatin1StringView(PortalRequestInterface),
                                              QStringLiteral("Close"));
    } else if (provider == Provider::GnomeSession) {
        call = QDBusMessage::createMethodCall(
            QLatin1StringView(GnomeSessionService), QLatin1StringView(GnomeSessionPath),
            QLatin1StringView(GnomeSessionInterface), QStringLiteral("Uninhibit"));
        call << m_cookie;
    } else {
        // Holding nothing still brings a released(), so a caller that counts releases is not left
        // waiting.
        QTimer::singleShot(0, this, &DesktopInhibitor::released);
        return;
    }
    callBus(m_bus, call, BusReleaseTimeout, this, [this](const QDBusMessage &reply) {
        // Both drop the inhibition when this process leaves the bus, so a failure here only delays it
        // until exit.
        if (reply.type() == QDBusMessage::ErrorMessage)
            qCWarning(lcKeepAwake).noquote()
                << "releasing the desktop inhibition failed:" << answerProblem(reply);
        // Emitted after an error too, including the one that comes when the 2 s of
        // BusReleaseTimeout run out.
        Q_EMIT released();
    });
}

} // namespace Tintora::KeepAwake
