#pragma once

#include "dmxlayout.h"
#include "filedescriptor.h"
#include "lightsender.h"

#include <QtCore/qlist.h>
#include <QtCore/qstring.h>
#include <QtNetwork/qhostaddress.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace Tintora::Listen {

class HostResolver;

// Sends each colour as one UDP datagram a DMX universe (sACN, Art-Net): to the target's host, or, without
// one, each universe to its own multicast group. One connected socket per destination, so that the kernel
// reports a refusal on a later send. When it is destroyed it sends the stream's last words, if the
// protocol has any (sACN's termination), so that receivers let go at once instead of after their timeout.
class DmxLightSender : public LightSender
{
    Q_OBJECT
public:
    using Framer = std::function<QList<DmxDatagram>(const ForwardColour &)>;
    using Farewell = std::function<QList<DmxDatagram>()>;
    using GroupOf = std::function<QHostAddress(int universe)>;

    // An empty `host` sends universe U to groupOf(U).
    DmxLightSender(const QString &name, const QString &host, quint16 port, Framer framer, Farewell farewell,
                   GroupOf groupOf, QObject *parent = nullptr);
    ~DmxLightSender() override;

    void start() override;
    bool send(const ForwardColour &colour) override;

private:
    void resolved(const QHostAddress &address);
    std::optional<QHostAddress> destination(int universe) const;
    // The socket to `address`, opened on first use; nullptr (and said why) when it cannot be.
    const FileDescriptor *socketTo(const QHostAddress &address);
    void dropSocket(const QHostAddress &address);

    quint16 m_port;
    Framer m_framer;
    Farewell m_farewell;
    GroupOf m_groupOf;
    HostResolver *m_resolver = nullptr;
    std::optional<QHostAddress> m_address;
    std::vector<std::pair<QHostAddress, FileDescriptor>> m_sockets;
};

} // namespace Tintora::Listen
