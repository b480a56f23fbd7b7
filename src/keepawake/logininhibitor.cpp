#include "logininhibitor.h"

#include "keepawakeconstants.h"
#include "keepawakelog.h"

#include <QtDBus/qdbuserror.h>
#include <QtDBus/qdbusmessage.h>

namespace Tintora::KeepAwake {

LoginInhibitor::LoginInhibitor(const QDBusConnection &systemBus)
    : m_bus(systemBus)
{ }

LoginInhibitor::~LoginInhibitor()
{
    release();
}

bool LoginInhibitor::acquire()
{
    if (!m_bus.isConnected()) {
        m_problems << QStringLiteral("no system bus: %1").arg(m_bus.lastError().message());
        return false;
    }
    if (!m_bus.connectionCapabilities().testFlag(QDBusConnection::UnixFileDescriptorPassing)) {
        m_problems << QStringLiteral("%1: the system bus cannot pass file descriptors")
                          .arg(QLatin1StringView(LoginService));
        return false;
    }

    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(LoginService), QString::fromLatin1(LoginPath),
                                       QString::fromLatin1(LoginManagerInterface), QStringLiteral("Inhibit"));
    call << QString::fromLatin1(LoginInhibitWhat) << QString::fromLatin1(InhibitorWho)
         << QString::fromLatin1(InhibitorWhy) << QString::fromLatin1(LoginInhibitMode);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, int(BusCallTimeout.count()));
    qCDebug(lcKeepAwake) << "Inhibit on" << LoginService << "answered" << reply;

    if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == u"h")
        m_lock = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    if (m_lock.isValid())
        return true;

    m_problems << QStringLiteral("%1: %2").arg(
        QLatin1StringView(LoginService),
        reply.type() == QDBusMessage::ErrorMessage
            ? QStringLiteral("%1 (%2)").arg(reply.errorMessage(), reply.errorName())
            : QStringLiteral("unexpected answer to Inhibit"));
    return false;
}

void LoginInhibitor::release()
{
    // Closing the last copy of the descriptor is what ends the lock.
    m_lock = QDBusUnixFileDescriptor();
}

} // namespace Tintora::KeepAwake
