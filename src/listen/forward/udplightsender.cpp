#include "udplightsender.h"

#include "forwardconstants.h"
#include "forwardlog.h"
#include "udpsocket.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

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
    QString error;
    FileDescriptor socket = connectedUdpSocket(*m_address, m_port, error);
    if (!socket.isValid()) {
        fail(error);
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

} // namespace Tintora::Listen
