// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>
#include <QtNetwork/qhostaddress.h>

#include <functional>
#include <memory>

class QUdpSocket;

// Two private network namespaces joined by a veth pair, for tests whose code sends datagrams.
// The sender side has 10.77.0.1/24 and a default route on the veth; the receiver has 10.77.0.2/24.
// enterSender() moves the calling thread into the sender namespace; until then nothing may send.
class NetnsPair
{
public:
    NetnsPair();
    ~NetnsPair();
    NetnsPair(const NetnsPair &) = delete;
    NetnsPair &operator=(const NetnsPair &) = delete;

    // False when the namespaces could not be made (not root, no iproute2); skipReason() says why.
    bool isReady() const { return m_ready; }
    QString skipReason() const { return m_skipReason; }

    bool enterSender();

    // Runs `ip ARGS` inside the sender's namespace, for example to change its routes.
    bool senderIp(const QStringList &args);
    QString senderDevice() const { return m_txDev; }

    // Runs fn with the calling thread inside the receiver's namespace; sockets made there stay there.
    bool inReceiver(const std::function<void()> &fn);
    // A UDP socket bound to the port on all of the receiver's IPv4 addresses, sharing the port.
    std::unique_ptr<QUdpSocket> bindReceiver(quint16 port);

    static QHostAddress senderAddress() { return QHostAddress(QStringLiteral("10.77.0.1")); }
    static QHostAddress receiverAddress() { return QHostAddress(QStringLiteral("10.77.0.2")); }
    static QHostAddress broadcastAddress() { return QHostAddress(QStringLiteral("10.77.0.255")); }

private:
    bool ip(const QStringList &args);
    bool switchTo(const QString &nsPath);

    bool m_ready = false;
    QString m_skipReason;
    QString m_tx;
    QString m_rx;
    QString m_txDev;
    int m_originalNs = -1;
};
