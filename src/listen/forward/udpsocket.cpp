// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "udpsocket.h"

#include "networkzone.h"

#include <cerrno>
#include <cstring>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

FileDescriptor connectedUdpSocket(const QHostAddress &address, quint16 port, QString &error)
{
    const bool ipv6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    FileDescriptor socket(::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.isValid()) {
        error = u"cannot open a UDP socket: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
        return socket;
    }
    sockaddr_storage storage {};
    socklen_t length = 0;
    if (ipv6) {
        auto *peer = reinterpret_cast<sockaddr_in6 *>(&storage);
        peer->sin6_family = AF_INET6;
        peer->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&peer->sin6_addr, bytes.c, sizeof bytes.c);
        // The zone of a link-local address, by name or index, as the index the kernel takes; looked up at
        // each connect, so that an interface that comes back with another index is found again.
        const QString zone = address.scopeId();
        peer->sin6_scope_id = zoneInterfaceIndex(zone);
        if (!zone.isEmpty() && peer->sin6_scope_id == 0) {
            error = u"there is no network interface \"%1\""_s.arg(zone);
            return FileDescriptor();
        }
        length = sizeof *peer;
    } else {
        auto *peer = reinterpret_cast<sockaddr_in *>(&storage);
        peer->sin_family = AF_INET;
        peer->sin_port = htons(port);
        peer->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof *peer;
    }
    // Connecting a UDP socket only picks the route; it fails when there is none.
    if (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&storage), length) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return FileDescriptor();
    }
    return socket;
}

bool queueSocketErrors(int socket, const QHostAddress &address)
{
    const int on = 1;
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return ::setsockopt(socket, IPPROTO_IPV6, IPV6_RECVERR, &on, sizeof on) == 0;
    return ::setsockopt(socket, IPPROTO_IP, IP_RECVERR, &on, sizeof on) == 0;
}

int takeQueuedError(int socket)
{
    int first = 0;
    for (;;) {
        alignas(cmsghdr) char control[512];
        msghdr message {};
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        if (::recvmsg(socket, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
            return first;
        for (cmsghdr *header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            const bool error = (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_RECVERR) ||
                (header->cmsg_level == IPPROTO_IPV6 && header->cmsg_type == IPV6_RECVERR);
            if (!error)
                continue;
            sock_extended_err extended;
            std::memcpy(&extended, CMSG_DATA(header), sizeof extended);
            const bool icmp =
                extended.ee_origin == SO_EE_ORIGIN_ICMP || extended.ee_origin == SO_EE_ORIGIN_ICMP6;
            if (icmp && first == 0)
                first = int(extended.ee_errno);
        }
    }
}

} // namespace Tintora::Listen
