// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "udplightsender.h"

#include "forwardconstants.h"
#include "forwardlog.h"
#include "hostresolver.h"
#include "udpsocket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

QList<UdpDatagram> toHost(const QList<QByteArray> &packets)
{
    QList<UdpDatagram> datagrams;
    datagrams.reserve(packets.size());
    for (const QByteArray &packet : packets)
        datagrams.append({ packet, QHostAddress() });
    return datagrams;
}

UdpLightSender::UdpLightSender(const QString &name, const QString &host, quint16 port, Encoder encoder,
                               Farewell farewell, QObject *parent)
    : LightSender(name, UdpRecoveryQuiet, parent)
    , m_port(port)
    , m_encoder(std::move(encoder))
    , m_farewell(std::move(farewell))
{
    if (!host.isEmpty()) {
        m_resolver = new HostResolver(host, this);
        connect(m_resolver, &HostResolver::resolved, this, &UdpLightSender::resolved);
        connect(m_resolver, &HostResolver::failed, this, &UdpLightSender::fail);
    }
}

UdpLightSender::~UdpLightSender()
{
    if (!m_farewell)
        return;
    // Best effort, on the sockets already open: the program is on its way out.
    for (const UdpDatagram &datagram : m_farewell()) {
        const std::optional<QHostAddress> address = destination(datagram);
        const auto open = std::find_if(m_sockets.cbegin(), m_sockets.cend(),
                                       [&](const auto &entry) { return address && entry.first == *address; });
        if (open != m_sockets.cend())
            ::send(open->second.get(), datagram.bytes.constData(), size_t(datagram.bytes.size()), 0);
    }
}

void UdpLightSender::start()
{
    if (m_resolver)
        m_resolver->start();
}

void UdpLightSender::resolved(const QHostAddress &address)
{
    qCDebug(lcForward, "%s: sending to %s", qPrintable(name()), qPrintable(address.toString()));
    m_address = address;
    m_sockets.clear();
    // Opened at once, so that a host this machine has no route to is said before the first colour.
    socketTo(address);
}

std::optional<QHostAddress> UdpLightSender::destination(const UdpDatagram &datagram) const
{
    if (datagram.destination.isNull())
        return m_address;
    return datagram.destination;
}

const FileDescriptor *UdpLightSender::socketTo(const QHostAddress &address)
{
    const auto open = std::find_if(m_sockets.cbegin(), m_sockets.cend(),
                                   [&](const auto &entry) { return entry.first == address; });
    if (open != m_sockets.cend())
        return &open->second;
    QString error;
    FileDescriptor socket = connectedUdpSocket(address, m_port, error);
    if (!socket.isValid()) {
        fail(error);
        return nullptr;
    }
    m_sockets.emplace_back(address, std::move(socket));
    return &m_sockets.back().second;
}

void UdpLightSender::dropSocket(const QHostAddress &address)
{
    std::erase_if(m_sockets, [&](const auto &entry) { return entry.first == address; });
}

bool UdpLightSender::send(const ForwardColour &colour)
{
    if (m_resolver) {
        // Before the first lookup has answered there is nothing to say yet; a failed one has said so.
        if (!m_address)
            return false;
        // Nothing is encoded for a host that cannot be reached: a protocol's sequence numbers count what
        // goes out.
        if (!socketTo(*m_address))
            return false;
    }
    for (const UdpDatagram &datagram : m_encoder(colour)) {
        const std::optional<QHostAddress> address = destination(datagram);
        Q_ASSERT(address);
        const FileDescriptor *socket = socketTo(*address);
        if (!socket)
            return false;
        if (::send(socket->get(), datagram.bytes.constData(), size_t(datagram.bytes.size()), 0) < 0) {
            const int error = errno;
            // A full send buffer drops this update; anything else may be for good, so the route is
            // looked up afresh on the next send.
            if (error != EAGAIN && error != EWOULDBLOCK && error != ENOBUFS && error != ECONNREFUSED)
                dropSocket(*address);
            fail(QString::fromLocal8Bit(std::strerror(error)));
            return false;
        }
    }
    succeed(u"forwarding again"_s);
    return true;
}

} // namespace Tintora::Listen
