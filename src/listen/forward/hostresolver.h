// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qobject.h>
#include <QtCore/qstring.h>
#include <QtCore/qtimer.h>
#include <QtNetwork/qhostaddress.h>

#include <chrono>

class QHostInfo;

namespace Tintora::Listen {

// Turns a target's host into an address without blocking: an address as it stands, a name through
// Qt's asynchronous lookup. A lookup that fails is tried again after 1 s, then twice as long each time.
class HostResolver : public QObject
{
    Q_OBJECT
public:
    explicit HostResolver(const QString &host, QObject *parent = nullptr);
    ~HostResolver() override;

    void start();

Q_SIGNALS:
    void resolved(const QHostAddress &address);
    // The lookup failed; it is tried again by itself.
    void failed(const QString &reason);

private:
    void lookUp();
    void lookedUp(const QHostInfo &info);

    QString m_host;
    std::chrono::seconds m_retryDelay;
    QTimer m_retry;
    // The lookup under way, or -1.
    int m_lookupId = -1;
};

} // namespace Tintora::Listen
