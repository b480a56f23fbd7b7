#include "udplightsender.h"

#include "forwardconstants.h"
#include "forwardlog.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace Tintora {

UdpLightSender::UdpLightSender(const QString &name, const QString &host, quint16 port, Encoder encoder,
                               QObject *parent)
    : LightSender(name, UdpRecoveryQuiet, parent)
    , m_port(port)
    , m_encoder(std::move(encoder))
    , m_resolver(host, this)
{
    connect(&m_resolver, &HostResolver::resolved, this, &UdpLightSender::resolved);
    connect(&m_resolver, &HostResolver::failed, this, &UdpLightSender::fail);
}

void UdpLightSender::start()
{
    m_resolver.start();
}

void UdpLightSender::resolved(const QHostAddress &address)
{
    qCDebug(lcForward, "%s: sending to %s", qPrintable(name()), qPrintable(address.toString()));
    m_address = address;
    openSocket();
}

bool UdpLightSender::openSocket()
{
    if (m_socket.isValid())
        return true;
    if (!m_address)
        return false;
    const bool ipv6 = m_address->protocol() == QAbstractSocket::IPv6Protocol;
    FileDescriptor socket(::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.isValid()) {
        fail(u"cannot open a UDP socket: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    sockaddr_storage storage {};
    socklen_t length = 0;
    if (ipv6) {
        auto *address = reinterpret_cast<sockaddr_in6 *>(&storage);
        address->sin6_family = AF_INET6;
        address->sin6_port = htons(m_port);
        const Q_IPV6ADDR bytes = m_address->toIPv6Address();
        std::memcpy(&address->sin6_addr, bytes.c, sizeof bytes.c);
        address->sin6_scope_id = m_address->scopeId().toUInt();
        length = sizeof *address;
    } else {
        auto *address = reinterpret_cast<sockaddr_in *>(&storage);
        address->sin_family = AF_INET;
        address->sin_port = htons(m_port);
        address->sin_addr.s_addr = htonl(m_address->toIPv4Address());
        length = sizeof *address;
    }
    // Connecting a UDP socket only picks the route; it fails when there is none.
    if (::connect(socket.get(), reinterpret_cast<const sockaddr *>(&storage), length) != 0) {
        fail(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_socket = std::move(socket);
    return true;
}

bool UdpLightSender::send(const ForwardColour &colour)
{
    if (!m_address) {
        // Before the first lookup has answered there is nothing to say yet; a failed one has said so.
        return false;
    }
    if (!openSocket())
        return false;
    for (const QByteArray &packet : m_encoder(colour)) {
        if (::send(m_socket.get(), packet.constData(), size_t(packet.size()), 0) < 0) {
            const int error = errno;
            // A full send buffer drops this update; anything else may be for good, so the route is
            // looked up afresh on the next send.
            if (error != EAGAIN && error != EWOULDBLOCK && error != ENOBUFS && error != ECONNREFUSED)
                m_socket.reset();
            fail(QString::fromLocal8Bit(std::strerror(error)));
            return false;
        }
    }
    succeed(u"forwarding again"_s);
    return true;
}

} // namespace Tintora
