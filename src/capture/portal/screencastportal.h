// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "portalresponse.h"

#include <QtCore/qobject.h>
#include <QtCore/qstring.h>
#include <QtCore/qvariantmap.h>
#include <QtDBus/qdbusconnection.h>
#include <QtDBus/qdbusmessage.h>

class QDBusPendingCallWatcher;

namespace Tintora {

// One screen-cast session with the desktop portal, asked for step by step without ever waiting:
// CreateSession, SelectSources (one monitor, cursor hidden, kept across runs), Start, then the PipeWire
// remote. Each step's answer arrives as the Response signal of its request object, whose path the
// handle token fixes in advance, so the signal is subscribed to before the call is made.
class ScreenCastPortal : public QObject
{
    Q_OBJECT

public:
    explicit ScreenCastPortal(const QDBusConnection &bus, QObject *parent = nullptr);
    ~ScreenCastPortal() override;

    // Begins a new session; a restore token from an earlier run spares the user the dialog where the
    // desktop supports it. Any earlier session is closed first.
    void start(const QString &restoreToken);
    // Closes the session, which ends the stream on the desktop's side.
    void close();

    // The session's ending on the desktop's side arrives as failed() with PortalOutcome::StreamEnded.

Q_SIGNALS:
    // The remote to connect to and the node of the chosen monitor. The descriptor now belongs to the
    // receiver. `restoreToken` is the one to use next time; empty when the desktop gave none.
    void streamReady(int pipeWireFd, quint32 node, const QString &restoreToken);
    void failed(Tintora::PortalOutcome outcome, const QString &details);

private Q_SLOTS:
    void handleResponse(uint response, const QVariantMap &results);
    // The desktop ended the session: the user stopped sharing, or the monitor went away.
    void handleSessionClosed(const QVariantMap &details, const QDBusMessage &message);

private:
    enum class Step { Idle, CreateSession, SelectSources, Start, OpenRemote };

    void request(Step step, const QString &method, const QVariantList &arguments, QVariantMap options);
    void requestAnswered(QDBusPendingCallWatcher *watcher);
    // Listens for the Response of the request object at this path, the only one listened for.
    void subscribe(const QString &requestPath);
    void unsubscribe();
    void watchSession(const QString &sessionPath);
    void selectSources();
    void startCast();
    void openRemote(quint32 node, const QString &restoreToken);
    void fail(PortalOutcome outcome, const QString &details);

    QDBusConnection m_bus;
    Step m_step = Step::Idle;
    QString m_requestPath;
    QString m_sessionPath;
    QString m_restoreToken;
    quint64 m_tokenCounter = 0;
    // A generation count: answers for a session that was closed meanwhile are ignored.
    quint64 m_generation = 0;
};

} // namespace Tintora
