// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screensaverinhibitor.h"

#include "buscall.h"
#include "keepawakeconstants.h"
#include "keepawakelog.h"

#include <QtCore/qtimer.h>
#include <QtDBus/qdbuserror.h>
#include <QtDBus/qdbusmessage.h>

#include <array>

namespace Tintora::KeepAwake {

namespace {
// The service's path, then the one older session daemons serve it on.
constexpr std::array ScreenSaverPaths { ScreenSaverPath, ScreenSaverLegacyPath };

QDBusMessage screenSaverCall(const QString &path, const QString &method)
{
    return QDBusMessage::createMethodCall(QLatin1StringView(ScreenSaverService), path,
                                          QLatin1StringView(ScreenSaverInterface), method);
}

// The service is there but does not serve the interface on that path: worth trying the other one.
bool isWrongPath(const QDBusMessage &reply)
{
    // For a message that is not an error, QDBusError gives NoError, so a normal reply with an
    // unexpected signature does not lead to the other path.
    const QDBusError::ErrorType type = QDBusError(reply).type();
    return type == QDBusError::UnknownObject || type == QDBusError::UnknownMethod ||
        type == QDBusError::UnknownInterface;
}
} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(const QDBusConnection &sessionBus, QObject *parent)
    : QObject(parent)
    , m_bus(sessionBus)
{ }

ScreenSaverInhibitor::~ScreenSaverInhibitor() = default;

// acquired() is emitted once per call unless release() comes first: from the event loop when there
// is no bus, otherwise from the answer that ends the chain of inhibitOn() and declareUserActive().
void ScreenSaverInhibitor::acquire(bool declareUserActive)
{
    // Kept in a member because it is needed only when the answer to Inhibit arrives, long after
    // this method has returned.
    m_declareUserActive = declareUserActive;
    if (!m_bus.isConnected()) {
        m_problems << QStringLiteral("no session bus: %1").arg(m_bus.lastError().message());
        QTimer::singleShot(0, this, &ScreenSaverInhibitor::acquired);
        return;
    }
    inhibitOn(0);
}

// Tries one path and calls itself from the answer for the next. With two paths, index 0 may move
// on to 1; at 1 the test 1 + 1 < 2 fails and the error is reported. Only the last answer becomes a
// problem, so a wrong first path leaves no trace when the second one works.
void ScreenSaverInhibitor::inhibitOn(qsizetype pathIndex)
{
    const QString path = QString::fromLatin1(ScreenSaverPaths.at(size_t(pathIndex)));
    QDBusMessage call = screenSaverCall(path, QStringLiteral("Inhibit"));
    call << QString::fromLatin1(InhibitorWho) << QString::fromLatin1(InhibitorWhy);
    callBus(m_bus, call, BusCallTimeout, this, [this, path, pathIndex](const QDBusMessage &reply) {
        // After release() nothing more may be taken or sent, and acquired() is no longer due.
        if (m_releasing)
            return;
        qCDebug(lcKeepAwake) << "Inhibit on" << path << "answered" << reply;
        if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == u"u") {
            // The path is kept with the cookie because UnInhibit has to go to the same object that
            // granted the inhibition.
            m_path = path;
            m_cookie = reply.arguments().constFirst().toUInt();
            m_held = true;
            // Holds acquired() back until the second call is answered, so that problems() is
            // complete by then.
            if (m_declareUserActive) {
                declareUserActive();
                return;
            }
            Q_EMIT acquired();
            return;
        }
        if (isWrongPath(reply) && pathIndex + 1 < qsizetype(ScreenSaverPaths.size())) {
            inhibitOn(pathIndex + 1);
            return;
        }
        m_problems << QStringLiteral("%1: %2").arg(QLatin1StringView(ScreenSaverService),
                                                   answerProblem(reply));
        Q_EMIT acquired();
    });
}

void ScreenSaverInhibitor::declareUserActive()
{
    callBus(m_bus, screenSaverCall(m_path, QStringLiteral("SimulateUserActivity")), BusCallTimeout, this,
            [this](const QDBusMessage &reply) {
                if (m_releasing)
                    return;
                // A failure here is only noted: m_held stays true, since the inhibition itself was
                // granted.
                if (reply.type() == QDBusMessage::ErrorMessage)
                    m_problems << QStringLiteral("%1: SimulateUserActivity: %2")
                                      .arg(QLatin1StringView(ScreenSaverService), answerProblem(reply));
                Q_EMIT acquired();
            });
}

void ScreenSaverInhibitor::release()
{
    m_releasing = true;
    // Decided by m_held and not by the cookie, so a cookie of 0 is given back like any other.
    if (!m_held) {
        QTimer::singleShot(0, this, &ScreenSaverInhibitor::released);
        return;
    }
    // Cleared before the call goes out: isHeld() is false at once, and a second release() does not
    // send the same cookie again.
    m_held = false;
    QDBusMessage call = screenSaverCall(m_path, QStringLiteral("UnInhibit"));
    call << m_cookie;
    // Unlike the other handlers this one does not stop on m_releasing, because released() must
    // follow on success and on error alike.
    callBus(m_bus, call, BusReleaseTimeout, this, [this](const QDBusMessage &reply) {
        // The session also drops the inhibition when this process leaves the bus, so a failure here
        // only delays the release until exit.
        if (reply.type() == QDBusMessage::ErrorMessage)
            qCWarning(lcKeepAwake).noquote()
                << "releasing the session inhibition failed:" << answerProblem(reply);
        Q_EMIT released();
    });
}

} // namespace Tintora::KeepAwake
