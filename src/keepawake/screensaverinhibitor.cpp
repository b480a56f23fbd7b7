#include "screensaverinhibitor.h"

#include "keepawakeconstants.h"
#include "keepawakelog.h"

#include <QtDBus/qdbuserror.h>
#include <QtDBus/qdbusmessage.h>

#include <array>

namespace Tintora::KeepAwake {

namespace {
QDBusMessage screenSaverCall(const QString &path, const QString &method)
{
    return QDBusMessage::createMethodCall(QLatin1StringView(ScreenSaverService), path,
                                          QLatin1StringView(ScreenSaverInterface), method);
}

QString errorText(const QDBusMessage &reply)
{
    return QStringLiteral("%1 (%2)").arg(reply.errorMessage(), reply.errorName());
}

// The service is there but does not serve the interface on that path: worth trying the other one.
bool isWrongPath(const QDBusMessage &reply)
{
    const QDBusError::ErrorType type = QDBusError(reply).type();
    return type == QDBusError::UnknownObject || type == QDBusError::UnknownMethod ||
        type == QDBusError::UnknownInterface;
}
} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(const QDBusConnection &sessionBus)
    : m_bus(sessionBus)
{ }

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    release();
}

bool ScreenSaverInhibitor::acquire(bool declareUserActive)
{
    if (!m_bus.isConnected()) {
        m_problems << QStringLiteral("no session bus: %1").arg(m_bus.lastError().message());
        return false;
    }

    const std::array paths { QString::fromLatin1(ScreenSaverPath),
                             QString::fromLatin1(ScreenSaverLegacyPath) };
    QDBusMessage reply;
    for (const QString &path : paths) {
        QDBusMessage call = screenSaverCall(path, QStringLiteral("Inhibit"));
        call << QString::fromLatin1(InhibitorWho) << QString::fromLatin1(InhibitorWhy);
        reply = m_bus.call(call, QDBus::Block, int(BusCallTimeout.count()));
        qCDebug(lcKeepAwake) << "Inhibit on" << path << "answered" << reply;
        if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == u"u") {
            m_path = path;
            m_cookie = reply.arguments().constFirst().toUInt();
            m_held = true;
            break;
        }
        if (!isWrongPath(reply))
            break;
    }

    if (!m_held) {
        m_problems << QStringLiteral("%1: %2").arg(QLatin1StringView(ScreenSaverService),
                                                   reply.type() == QDBusMessage::ErrorMessage
                                                       ? errorText(reply)
                                                       : QStringLiteral("unexpected answer to Inhibit"));
        return false;
    }
    if (declareUserActive)
        this->declareUserActive();
    return true;
}

void ScreenSaverInhibitor::declareUserActive()
{
    const QDBusMessage reply = m_bus.call(screenSaverCall(m_path, QStringLiteral("SimulateUserActivity")),
                                          QDBus::Block, int(BusCallTimeout.count()));
    if (reply.type() == QDBusMessage::ErrorMessage)
        m_problems << QStringLiteral("%1: SimulateUserActivity: %2")
                          .arg(QLatin1StringView(ScreenSaverService), errorText(reply));
}

void ScreenSaverInhibitor::release()
{
    if (!m_held)
        return;
    m_held = false;
    QDBusMessage call = screenSaverCall(m_path, QStringLiteral("UnInhibit"));
    call << m_cookie;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, int(BusCallTimeout.count()));
    // The session also drops the inhibition when this process leaves the bus, so a failure here
    // only delays the release until exit.
    if (reply.type() == QDBusMessage::ErrorMessage)
        qCWarning(lcKeepAwake).noquote() << "releasing the session inhibition failed:" << errorText(reply);
}

} // namespace Tintora::KeepAwake
