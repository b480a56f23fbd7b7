// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "filedescriptor.h"
#include "lightsender.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qlist.h>
#include <QtCore/qstring.h>
#include <QtNetwork/qhostaddress.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace Tintora::Listen {

class HostResolver;

// One datagram of an update, and where it goes: a null address is the target's host.
struct UdpDatagram
{
    QByteArray bytes;
    QHostAddress destination;
};

// Packets that all go to the target's host.
QList<UdpDatagram> toHost(const QList<QByteArray> &packets);

// Sends each colour as UDP datagrams (WLED realtime, DDP, sACN, Art-Net): to the target's host, or, for a
// target without one, each to the address it names (sACN's multicast groups). One connected socket per
// address, so that the kernel reports a refusal (ICMP port unreachable) on a later send. When it is
// destroyed it sends the stream's last words, if the protocol has any (sACN's termination), so that
// receivers let go at once instead of after their timeout.
class UdpLightSender : public LightSender
{
    Q_OBJECT
public:
    using Encoder = std::function<QList<UdpDatagram>(const ForwardColour &)>;
    using Farewell = std::function<QList<UdpDatagram>()>;

    // With an empty `host`, every datagram names its destination.
    UdpLightSender(const QString &name, const QString &host, quint16 port, Encoder encoder,
                   Farewell farewell = {}, QObject *parent = nullptr);
    ~UdpLightSender() override;

    void start() override;
    bool send(const ForwardColour &colour) override;

private:
    void resolved(const QHostAddress &address);
    std::optional<QHostAddress> destination(const UdpDatagram &datagram) const;
    // The socket to `address`, opened on first use; nullptr (and said why) when it cannot be.
    const FileDescriptor *socketTo(const QHostAddress &address);
    void dropSocket(const QHostAddress &address);

    quint16 m_port;
    Encoder m_encoder;
    Farewell m_farewell;
    HostResolver *m_resolver = nullptr;
    std::optional<QHostAddress> m_address;
    std::vector<std::pair<QHostAddress, FileDescriptor>> m_sockets;
};

} // namespace Tintora::Listen
