// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "busprobe.h"

#include "filedescriptor.h"

#include <QtCore/qdeadlinetimer.h>
#include <QtCore/qlist.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace Tintora {

namespace {

// libdbus's own fallbacks where the variables are unset.
constexpr char SessionBusFallback[] = "unix:runtime=yes";
constexpr char SystemBusFallback[] = "unix:path=/var/run/dbus/system_bus_socket";
// While the daemon's listening queue is full, connecting is tried again this often.
constexpr int ConnectRetryMs = 20;
// An AUTH without a mechanism asks for the list of mechanisms; the daemon answers REJECTED with it.
constexpr char MechanismsRequest[] = "\0AUTH\r\n";

struct SocketAddress
{
    sockaddr_un address {};
    socklen_t length = 0;
};

// The socket of one "unix:" entry of a bus address; none for any other transport.
std::optional<SocketAddress> unixSocketOf(const QByteArray &entry)
{
    const qsizetype colon = entry.indexOf(':');
    if (colon < 0 || entry.left(colon) != "unix")
        return std::nullopt;
    QByteArray path;
    bool abstract = false;
    for (const QByteArray &pair : entry.mid(colon + 1).split(',')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = pair.left(equals);
        const QByteArray value = QByteArray::fromPercentEncoding(pair.mid(equals + 1));
        if (key == "path") {
            path = value;
        } else if (key == "abstract") {
            path = value;
            abstract = true;
        } else if (key == "runtime" && value == "yes") {
            const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
            if (runtimeDir.isEmpty())
                return std::nullopt;
            path = runtimeDir + "/bus";
        }
    }
    SocketAddress socket;
    socket.address.sun_family = AF_UNIX;
    // An abstract name starts with a nul byte, which counts in the length.
    const qsizetype offset = abstract ? 1 : 0;
    if (path.isEmpty() || offset + path.size() >= qsizetype(sizeof socket.address.sun_path))
        return std::nullopt;
    std::memcpy(socket.address.sun_path + offset, path.constData(), size_t(path.size()));
    socket.length =
        socklen_t(offsetof(sockaddr_un, sun_path) + size_t(offset + path.size()) + (abstract ? 0 : 1));
    return socket;
}

// Waits for `events` on `fd` until the deadline; false when the time ran out.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd entry { fd, events, 0 };
        const int result = ::poll(&entry, 1, int(deadline.remainingTime()));
        if (result > 0)
            return true;
        if (result == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

QByteArray BusProbe::sessionBusAddress()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    return address.isEmpty() ? QByteArray(SessionBusFallback) : address;
}

QByteArray BusProbe::systemBusAddress()
{
    const QByteArray address = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    return address.isEmpty() ? QByteArray(SystemBusFallback) : address;
}

BusProbe::Outcome BusProbe::probe(const QByteArray &address, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    for (const QByteArray &entry : address.split(';')) {
        if (entry.isEmpty())
            continue;
        const std::optional<SocketAddress> target = unixSocketOf(entry);
        if (!target)
            return Outcome::Untested;
        FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!fd.isValid())
            return Outcome::Untested;
        int result = -1;
        for (;;) {
            result =
                ::connect(fd.get(), reinterpret_cast<const sockaddr *>(&target->address), target->length);
            // A full listening queue is one more sign of a daemon that reads nothing; it may drain.
            if (result == 0 || (errno != EAGAIN && errno != EINTR))
                break;
            if (deadline.hasExpired())
                return Outcome::Silent;
            ::usleep(ConnectRetryMs * 1000);
        }
        if (result != 0)
            continue; // nothing there, as libdbus would find: the next entry
        if (::send(fd.get(), MechanismsRequest, sizeof MechanismsRequest - 1, MSG_NOSIGNAL) !=
            ssize_t(sizeof MechanismsRequest - 1))
            continue;
        if (!waitFor(fd.get(), POLLIN, deadline))
            return Outcome::Silent;
        char answer[64];
        if (::recv(fd.get(), answer, sizeof answer, 0) > 0)
            return Outcome::Answered;
        // Closed without a word: not a daemon that libdbus could use either.
    }
    return Outcome::Unreachable;
}

} // namespace Tintora
