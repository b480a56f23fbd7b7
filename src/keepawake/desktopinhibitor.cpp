#include "desktopinhibitor.h"

#include "keepawakeconstants.h"
#include "keepawakelog.h"

#include <QtCore/qvariant.h>
#include <QtCore/qvariantmap.h>
#include <QtDBus/qdbuserror.h>
#include <QtDBus/qdbusextratypes.h>
#include <QtDBus/qdbusmessage.h>

namespace Tintora::KeepAwake {

namespace {
QString errorText(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ErrorMessage
        ? QStringLiteral("%1 (%2)").arg(reply.errorMessage(), reply.errorName())
        : QStringLiteral("unexpected answer to Inhibit");
}
} // namespace

DesktopInhibitor::DesktopInhibitor(const QDBusConnection &sessionBus)
    : m_bus(sessionBus)
{ }

DesktopInhibitor::~DesktopInhibitor()
{
    release();
}

bool DesktopInhibitor::acquire()
{
    if (!m_bus.isConnected()) {
        m_problems << QStringLiteral("no session bus: %1").arg(m_bus.lastError().message());
        return false;
    }
    // The portal first: it is what the desktop offers to every application, sandboxed or not.
    QString portalProblem;
    if (acquireThroughPortal(&portalProblem))
        return true;
    QString gnomeProblem;
    if (acquireThroughGnomeSession(&gnomeProblem))
        return true;
    m_problems << QStringLiteral("%1: %2").arg(QLatin1StringView(PortalService), portalProblem)
               << QStringLiteral("%1: %2").arg(QLatin1StringView(GnomeSessionService), gnomeProblem);
    return false;
}

bool DesktopInhibitor::acquireThroughPortal(QString *problem)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1StringView(PortalService), QLatin1StringView(PortalPath),
                                       QLatin1StringView(PortalInhibitInterface), QStringLiteral("Inhibit"));
    const QVariantMap options { { QStringLiteral("handle_token"), QString::fromLatin1(PortalHandleToken) },
                                { QStringLiteral("reason"), QString::fromLatin1(InhibitorWhy) } };
    // No parent window: the helper has none.
    call << QString() << DesktopInhibitFlags << options;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, int(BusCallTimeout.count()));
    qCDebug(lcKeepAwake) << "Inhibit on" << PortalService << "answered" << reply;
    if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == u"o") {
        m_requestPath = reply.arguments().constFirst().value<QDBusObjectPath>().path();
        m_provider = Provider::Portal;
        return true;
    }
    *problem = errorText(reply);
    return false;
}

bool DesktopInhibitor::acquireThroughGnomeSession(QString *problem)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1StringView(GnomeSessionService), QLatin1StringView(GnomeSessionPath),
        QLatin1StringView(GnomeSessionInterface), QStringLiteral("Inhibit"));
    // No toplevel window: its X id is 0.
    call << QString::fromLatin1(InhibitorWho) << quint32(0) << QString::fromLatin1(InhibitorWhy)
         << DesktopInhibitFlags;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, int(BusCallTimeout.count()));
    qCDebug(lcKeepAwake) << "Inhibit on" << GnomeSessionService << "answered" << reply;
    if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == u"u") {
        m_cookie = reply.arguments().constFirst().toUInt();
        m_provider = Provider::GnomeSession;
        return true;
    }
    *problem = errorText(reply);
    return false;
}

void DesktopInhibitor::release()
{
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
        return;
    }
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, int(BusCallTimeout.count()));
    // Both drop the inhibition when this process leaves the bus, so a failure here only delays it until exit.
    if (reply.type() == QDBusMessage::ErrorMessage)
        qCWarning(lcKeepAwake).noquote() << "releasing the desktop inhibition failed:" << errorText(reply);
}

} // namespace Tintora::KeepAwake
