/*
 * Turns a colour into datagrams with the framer it was given and sends them over connected sockets
 * kept by destination address. With a host, start() begins a lookup whose answer becomes the one
 * destination for every universe; without one, groupOf gives each universe its address and sending
 * needs no lookup. send() opens sockets as it meets new addresses, stops at the first datagram
 * that fails and reports through fail(); a full pass reports through succeed().
 */
#include "dmxlightsender.h"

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

DmxLightSender::DmxLightSender(const QString &name, const QString &host, quint16 port, Framer framer,
                               Farewell farewell, GroupOf groupOf, QObject *parent)
    : LightSender(name, UdpRecoveryQuiet, parent)
    , m_port(port)
    , m_framer(std::move(framer))
    , m_farewell(std::move(farewell))
    , m_groupOf(std::move(groupOf))
{
    if (!host.isEmpty()) {
        m_resolver = new HostResolver(host, this);
        connect(m_resolver, &HostResolver::resolved, this, &DmxLightSender::resolved);
        connect(m_resolver, &HostResolver::failed, this, &DmxLightSender::fail);
    }
}

DmxLightSender::~DmxLightSender()
{
    if (!m_farewell)
        return;
    // Best effort, on the sockets already open: the program is on its way out.
    for (const DmxDatagram &datagram : m_farewell()) {
        const std::optional<QHostAddress> address = destination(datagram.universe);
        // Only looks for a socket, unlike socketTo(), so a universe whose address never had one
        // gets no farewell.
        const auto open = std::find_if(m_sockets.cbegin(), m_sockets.cend(),
                                       [&](const auto &entry) { return address && entry.first == *address; });
        if (open != m_sockets.cend())
            ::send(open->second.get(), datagram.bytes.constData(), size_t(datagram.bytes.size()), 0);
    }
}

void DmxLightSender::start()
{
    if (m_resolver)
        m_resolver->start();
}

void DmxLightSender::resolved(const QHostAddress &address)
{
    qCDebug(lcForward, "%s: sending to %s", qPrintable(name()), qPrintable(address.toString()));
    m_address = address;
    // The open sockets are connected to the earlier address; without this they would stay open
    // beside the new one.
    m_sockets.clear();
}

// With a host the universe plays no part, and the result is nullopt until the first lookup
// answers. Without one, groupOf must hold a function.
std::optional<QHostAddress> DmxLightSender::destination(int universe) const
{
    if (m_resolver)
        return m_address;
    return m_groupOf(universe);
}

const FileDescriptor *DmxLightSender::socketTo(const QHostAddress &address)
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
    // Points into the vector, so it holds only until m_sockets next changes.
    return &m_sockets.back().second;
}

void DmxLightSender::dropSocket(const QHostAddress &address)
{
    std::erase_if(m_sockets, [&](const auto &entry) { return entry.first == address; });
}

bool DmxLightSender::send(const ForwardColour &colour)
{
    // Before the first lookup has answered there is nothing to say yet; a failed one has said so.
    if (m_resolver && !m_address)
        return false;
    for (const DmxDatagram &datagram : m_framer(colour)) {
        // Never nullopt here: the check above covers a pending lookup, and groupOf returns a plain
        // address.
        const QHostAddress address = *destination(datagram.universe);
        const FileDescriptor *socket = socketTo(address);
        if (!socket)
            return false;
        if (::send(socket->get(), datagram.bytes.constData(), size_t(datagram.bytes.size()), 0) < 0) {
            // Saved first, because closing the socket in dropSocket() may overwrite errno.
            const int error = errno;
            // A full send buffer drops this update; anything else may be for good, so the route is
            // looked up afresh on the next send.
            if (error != EAGAIN && error != EWOULDBLOCK && error != ENOBUFS && error != ECONNREFUSED)
                dropSocket(address);
            fail(QString::fromLocal8Bit(std::strerror(error)));
            return false;
        }
    }
    succeed(u"forwarding again"_s);
    return true;
}

} // namespace Tintora::Listen
