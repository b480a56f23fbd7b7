// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screencastportal.h"

#include "capturelog.h"
#include "printabletext.h"

#include <QtDBus/qdbusargument.h>
#include <QtDBus/qdbuserror.h>
#include <QtDBus/qdbusextratypes.h>
#include <QtDBus/qdbusmessage.h>
#include <QtDBus/qdbuspendingcall.h>
#include <QtDBus/qdbuspendingreply.h>
#include <QtDBus/qdbusunixfiledescriptor.h>

#include <fcntl.h>

using namespace Qt::StringLiterals;

namespace Tintora {

namespace {
constexpr auto PortalService = "org.freedesktop.portal.Desktop"_L1;
constexpr auto PortalPath = "/org/freedesktop/portal/desktop"_L1;
constexpr auto ScreenCastInterface = "org.freedesktop.portal.ScreenCast"_L1;
constexpr auto RequestInterface = "org.freedesktop.portal.Request"_L1;
constexpr auto SessionInterface = "org.freedesktop.portal.Session"_L1;
constexpr auto TokenPrefix = "tintora"_L1;

// SelectSources: a monitor, the pointer left out so that it never lands on the sampled pixel, and the
// choice kept until it is revoked ("persist_mode" 2).
constexpr uint SourceTypeMonitor = 1;
constexpr uint CursorModeHidden = 1;
constexpr uint PersistUntilRevoked = 2;

// The portal's errors that mean there is no portal, or none with screen casting.
bool meansPortalMissing(const QDBusError &error)
{
    const QDBusError::ErrorType type = error.type();
    return type == QDBusError::ServiceUnknown || type == QDBusError::UnknownObject ||
        type == QDBusError::UnknownInterface || type == QDBusError::UnknownMethod ||
        type == QDBusError::NoReply || type == QDBusError::Disconnected;
}
} // namespace

ScreenCastPortal::ScreenCastPortal(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{ }

ScreenCastPortal::~ScreenCastPortal()
{
    close();
}

void ScreenCastPortal::start(const QString &restoreToken)
{
    close();
    if (!m_bus.isConnected()) {
        fail(PortalOutcome::PortalMissing, u"no session bus: "_s + m_bus.lastError().message());
        return;
    }
    m_restoreToken = restoreToken;
    const QString sessionToken = QStringLiteral("%1_session%2").arg(TokenPrefix).arg(++m_tokenCounter);
    request(Step::CreateSession, u"CreateSession"_s, {}, { { u"session_handle_token"_s, sessionToken } });
}

void ScreenCastPortal::close()
{
    ++m_generation;
    unsubscribe();
    m_step = Step::Idle;
    if (!m_sessionPath.isEmpty()) {
        m_bus.disconnect(PortalService, m_sessionPath, SessionInterface, u"Closed"_s, this,
                         SLOT(handleSessionClosed(QVariantMap, QDBusMessage)));
        // Nothing to wait for: the portal ends the session and its stream.
        m_bus.asyncCall(
            QDBusMessage::createMethodCall(PortalService, m_sessionPath, SessionInterface, u"Close"_s));
        m_sessionPath.clear();
    }
}

void ScreenCastPortal::request(Step step, const QString &method, const QVariantList &arguments,
                               QVariantMap options)
{
    unsubscribe();
    m_step = step;
    const QString handleToken = QStringLiteral("%1_%2").arg(TokenPrefix).arg(++m_tokenCounter);
    options.insert(u"handle_token"_s, handleToken);
    // The request object's path is known before the call, so no answer can arrive unheard.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    subscribe(QStringLiteral("%1/request/%2/%3").arg(PortalPath, sender, handleToken));

    QDBusMessage call =
        QDBusMessage::createMethodCall(PortalService, PortalPath, ScreenCastInterface, method);
    call.setArguments(arguments + QVariantList { options });
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    const quint64 generation = m_generation;
    const QString requestPath = m_requestPath;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation, requestPath](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                // The Response signal may overtake the method's reply: by then the next step is under
                // way, and this reply must not touch its subscription.
                if (generation == m_generation && requestPath == m_requestPath)
                    requestAnswered(w);
            });
}

void ScreenCastPortal::requestAnswered(QDBusPendingCallWatcher *watcher)
{
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (reply.isError()) {
        const QDBusError error = reply.error();
        fail(meansPortalMissing(error) ? PortalOutcome::PortalMissing : PortalOutcome::Refused,
             QStringLiteral("%1: %2 (%3)")
                 .arg(ScreenCastInterface, printableText(error.message()), printableText(error.name())));
        return;
    }
    // Portals older than the handle token scheme answer with a path of their own choosing.
    const QString path = reply.value().path();
    if (path != m_requestPath) {
        unsubscribe();
        subscribe(path);
    }
}

void ScreenCastPortal::subscribe(const QString &requestPath)
{
    m_requestPath = requestPath;
    m_bus.connect(PortalService, m_requestPath, RequestInterface, u"Response"_s, this,
                  SLOT(handleResponse(uint, QVariantMap)));
}

void ScreenCastPortal::unsubscribe()
{
    if (m_requestPath.isEmpty())
        return;
    m_bus.disconnect(PortalService, m_requestPath, RequestInterface, u"Response"_s, this,
                     SLOT(handleResponse(uint, QVariantMap)));
    m_requestPath.clear();
}

void ScreenCastPortal::handleResponse(uint response, const QVariantMap &results)
{
    const Step step = m_step;
    unsubscribe();
    const PortalOutcome outcome = portalOutcomeFromResponse(response);
    qCDebug(lcCapture) << "screen-cast portal answered step" << int(step) << "with" << response << results;
    if (outcome != PortalOutcome::Granted) {
        fail(outcome,
             QStringLiteral("the screen-cast portal answered %1 at step %2").arg(response).arg(int(step)));
        return;
    }
    switch (step) {
    case Step::CreateSession: {
        const QString sessionPath = results.value(u"session_handle"_s).toString();
        if (sessionPath.isEmpty()) {
            fail(PortalOutcome::Refused, u"the screen-cast portal gave no session"_s);
            return;
        }
        watchSession(sessionPath);
        selectSources();
        return;
    }
    case Step::SelectSources:
        startCast();
        return;
    case Step::Start: {
        // streams: a(ua{sv}), the PipeWire node of each chosen source; one monitor was asked for.
        const QDBusArgument streams = results.value(u"streams"_s).value<QDBusArgument>();
        std::optional<quint32> node;
        if (streams.currentType() == QDBusArgument::ArrayType) {
            streams.beginArray();
            while (!streams.atEnd()) {
                quint32 id = 0;
                QVariantMap properties;
                streams.beginStructure();
                streams >> id >> properties;
                streams.endStructure();
                if (!node)
                    node = id;
            }
            streams.endArray();
        }
        if (!node) {
            fail(PortalOutcome::Refused, u"the screen-cast portal started no stream"_s);
            return;
        }
        openRemote(*node, results.value(u"restore_token"_s).toString());
        return;
    }
    case Step::Idle:
    case Step::OpenRemote:
        break;
    }
}

void ScreenCastPortal::watchSession(const QString &sessionPath)
{
    m_sessionPath = sessionPath;
    m_bus.connect(PortalService, m_sessionPath, SessionInterface, u"Closed"_s, this,
                  SLOT(handleSessionClosed(QVariantMap, QDBusMessage)));
}

void ScreenCastPortal::handleSessionClosed(const QVariantMap &details, const QDBusMessage &message)
{
    // A signal already on its way when the session was closed here, or one of an earlier session's, is
    // no news: the failure or the Stop that closed it has been told.
    if (m_sessionPath.isEmpty() || message.path() != m_sessionPath)
        return;
    qCDebug(lcCapture) << "the screen-cast session was closed by the desktop" << details;
    m_bus.disconnect(PortalService, m_sessionPath, SessionInterface, u"Closed"_s, this,
                     SLOT(handleSessionClosed(QVariantMap, QDBusMessage)));
    // Already gone on the desktop's side: nothing to close there.
    m_sessionPath.clear();
    fail(PortalOutcome::StreamEnded,
         m_step == Step::Idle ? u"the desktop closed the screen-cast session"_s
                              : u"the desktop closed the screen-cast session before it started"_s);
}

void ScreenCastPortal::selectSources()
{
    QVariantMap options { { u"types"_s, SourceTypeMonitor },
                          { u"multiple"_s, false },
                          { u"cursor_mode"_s, CursorModeHidden },
                          { u"persist_mode"_s, PersistUntilRevoked } };
    if (!m_restoreToken.isEmpty())
        options.insert(u"restore_token"_s, m_restoreToken);
    request(Step::SelectSources, u"SelectSources"_s, { QVariant::fromValue(QDBusObjectPath(m_sessionPath)) },
            options);
}

void ScreenCastPortal::startCast()
{
    // No parent window: the dialog is the desktop's own.
    request(Step::Start, u"Start"_s, { QVariant::fromValue(QDBusObjectPath(m_sessionPath)), QString() }, {});
}

void ScreenCastPortal::openRemote(quint32 node, const QString &restoreToken)
{
    m_step = Step::OpenRemote;
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, ScreenCastInterface,
                                                       u"OpenPipeWireRemote"_s);
    call << QVariant::fromValue(QDBusObjectPath(m_sessionPath)) << QVariantMap();
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    const quint64 generation = m_generation;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation, node, restoreToken](QDBusPendingCallWatcher *w) {
                w->deleteLater();
                if (generation != m_generation)
                    return;
                const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
                if (reply.isError() || !reply.value().isValid()) {
                    fail(PortalOutcome::StreamFailed,
                         u"OpenPipeWireRemote: "_s + printableText(reply.error().message()));
                    return;
                }
                m_step = Step::Idle;
                // Our own copy: the QDBusUnixFileDescriptor closes its one.
                const int fd = ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 3);
                if (fd < 0) {
                    fail(PortalOutcome::StreamFailed, u"the PipeWire descriptor could not be kept"_s);
                    return;
                }
                Q_EMIT streamReady(fd, node, restoreToken);
            });
}

void ScreenCastPortal::fail(PortalOutcome outcome, const QString &details)
{
    close();
    Q_EMIT failed(outcome, details);
}

} // namespace Tintora
