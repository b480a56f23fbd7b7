#include "udpsocket.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace Tintora {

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
        peer->sin6_scope_id = address.scopeId().toUInt();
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

} // namespace Tintora
