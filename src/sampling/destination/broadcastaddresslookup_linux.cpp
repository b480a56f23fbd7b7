// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "broadcastaddresslookup.h"

#include "defaultroute.h"
#include "filedescriptor.h"
#include "interfacescan.h"
#include "reportlog.h"

#include <QtCore/qabstracteventdispatcher.h>
#include <QtCore/qsocketnotifier.h>
#include <QtCore/qvarlengtharray.h>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace Tintora {

namespace {
// Large enough for a whole dump of a home or office routing table in one read.
constexpr size_t NetlinkBufferSize = 16384;
// Routes kept from one dump; a table larger than this is cut, the default route is listed early.
constexpr qsizetype ExpectedRoutes = 32;
// The kernel answers a route dump at once; the lookup runs on the GUI thread, so a dump that stalls
// gives up after this long and the reports fall back to the first broadcast-capable interface.
constexpr timeval RouteDumpTimeout { 0, 200'000 };
// A blocking routing socket whose reads give up after RouteDumpTimeout.
FileDescriptor boundedRoutingSocket()
{
    FileDescriptor fd(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (fd.isValid() &&
        setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &RouteDumpTimeout, sizeof RouteDumpTimeout) != 0)
        fd.reset();
    return fd;
}
} // namespace

class BroadcastAddressLookup::Private
{
public:
    std::optional<int> defaultRouteInterface();
    std::optional<QHostAddress> broadcastAddressOf(int interfaceIndex);
    bool networkChanged();

    // Tells of every change of links, IPv4 addresses and routes; until one comes, the last answer holds.
    FileDescriptor changes { socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE) };
    bool watching = false;
    // Where an event loop runs, it watches the socket, so that a lookup reads it only once something
    // came: on an idle network, asking costs no system call. Without one, every lookup reads it.
    std::unique_ptr<QSocketNotifier> changeNotifier;
    bool changesPending = true;
    std::optional<std::optional<QHostAddress>> lastAnswer;

    FileDescriptor netlink = boundedRoutingSocket();
    // Interface queries need some IPv4 socket; this one never sends.
    FileDescriptor inet { socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0) };
    quint32 sequence = 0;
};

std::optional<int> BroadcastAddressLookup::Private::defaultRouteInterface()
{
    if (netlink.get() < 0)
        return std::nullopt;

    struct
    {
        nlmsghdr header;
        rtmsg route;
    } request {};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = ++sequence;
    request.route.rtm_family = AF_INET;
    if (send(netlink.get(), &request, request.header.nlmsg_len, 0) < 0)
        return std::nullopt;

    QVarLengthArray<RouteEntry, ExpectedRoutes> routes;
    alignas(nlmsghdr) std::array<char, NetlinkBufferSize> buffer;
    for (;;) {
        const ssize_t length = recv(netlink.get(), buffer.data(), buffer.size(), 0);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return std::nullopt;
        int remaining = static_cast<int>(length);
        for (auto *message = reinterpret_cast<nlmsghdr *>(buffer.data()); NLMSG_OK(message, remaining);
             message = NLMSG_NEXT(message, remaining)) {
            if (message->nlmsg_seq != sequence)
                continue;
            if (message->nlmsg_type == NLMSG_DONE)
                return Tintora::defaultRouteInterface(routes);
            if (message->nlmsg_type == NLMSG_ERROR)
                return std::nullopt;
            if (message->nlmsg_type != RTM_NEWROUTE)
                continue;
            const auto *route = static_cast<const rtmsg *>(NLMSG_DATA(message));
            RouteEntry entry;
            entry.destinationPrefixLength = route->rtm_dst_len;
            entry.unicast = route->rtm_type == RTN_UNICAST;
            quint32 table = route->rtm_table;
            int attributesLength = static_cast<int>(RTM_PAYLOAD(message));
            for (auto *attribute = RTM_RTA(route); RTA_OK(attribute, attributesLength);
                 attribute = RTA_NEXT(attribute, attributesLength)) {
                switch (attribute->rta_type) {
                case RTA_TABLE:
                    std::memcpy(&table, RTA_DATA(attribute), sizeof table);
                    break;
                case RTA_OIF:
                    std::memcpy(&entry.interfaceIndex, RTA_DATA(attribute), sizeof entry.interfaceIndex);
                    break;
                case RTA_PRIORITY:
                    std::memcpy(&entry.metric, RTA_DATA(attribute), sizeof entry.metric);
                    break;
                default:
                    break;
                }
            }
            if (table == RT_TABLE_MAIN && routes.size() < ExpectedRoutes)
                routes.append(entry);
        }
    }
}

std::optional<QHostAddress> BroadcastAddressLookup::Private::broadcastAddressOf(int interfaceIndex)
{
    if (inet.get() < 0)
        return std::nullopt;
    ifreq request {};
    request.ifr_ifindex = interfaceIndex;
    if (ioctl(inet.get(), SIOCGIFNAME, &request) < 0 || ioctl(inet.get(), SIOCGIFFLAGS, &request) < 0)
        return std::nullopt;
    const auto flags = request.ifr_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || !(flags & IFF_BROADCAST) || (flags & IFF_LOOPBACK))
        return std::nullopt;
    if (ioctl(inet.get(), SIOCGIFBRDADDR, &request) < 0)
        return std::nullopt;
    sockaddr_in address {};
    std::memcpy(&address, &request.ifr_broadaddr, sizeof address);
    if (address.sin_family != AF_INET || address.sin_addr.s_addr == INADDR_ANY)
        return std::nullopt;
    return QHostAddress(ntohl(address.sin_addr.s_addr));
}

bool BroadcastAddressLookup::Private::networkChanged()
{
    if (!watching)
        return true;
    if (changeNotifier) {
        if (!changesPending)
            return false;
        changesPending = false;
        changeNotifier->setEnabled(true);
    }
    bool changed = false;
    std::array<char, NetlinkBufferSize> buffer;
    for (;;) {
        const ssize_t length = recv(changes.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (length > 0) {
            changed = true;
            continue;
        }
        if (length < 0 && errno == EINTR)
            continue;
        // Drained (EAGAIN), or notifications were lost (ENOBUFS) and anything may have changed.
        return changed || (length < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }
}

BroadcastAddressLookup::BroadcastAddressLookup()
    : d(std::make_unique<Private>())
{
    // Subscribed before the first lookup, so that no change can slip in between.
    sockaddr_nl groups {};
    groups.nl_family = AF_NETLINK;
    groups.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
    d->watching = d->changes.get() >= 0 &&
        bind(d->changes.get(), reinterpret_cast<const sockaddr *>(&groups), sizeof groups) == 0;
    if (d->watching && QAbstractEventDispatcher::instance()) {
        d->changeNotifier = std::make_unique<QSocketNotifier>(d->changes.get(), QSocketNotifier::Read);
        // Off until the next lookup has read what came, or it would fire on every pass of the loop.
        QObject::connect(d->changeNotifier.get(), &QSocketNotifier::activated, d->changeNotifier.get(),
                         [p = d.get()] {
                             p->changesPending = true;
                             p->changeNotifier->setEnabled(false);
                         });
    }

    if (d->netlink.get() < 0)
        qCDebug(lcReport) << "no routing socket, reports go to the first broadcast-capable interface";
}

BroadcastAddressLookup::~BroadcastAddressLookup() = default;

std::optional<QHostAddress> BroadcastAddressLookup::current()
{
    if (d->lastAnswer && !d->networkChanged())
        return *d->lastAnswer;
    std::optional<QHostAddress> answer;
    if (const std::optional<int> index = d->defaultRouteInterface())
        answer = d->broadcastAddressOf(*index);
    if (!answer)
        answer = firstInterfaceBroadcastAddress();
    d->lastAnswer = answer;
    return answer;
}

} // namespace Tintora
