#pragma once

#include "filedescriptor.h"
#include "hostresolver.h"
#include "lightsender.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qlist.h>
#include <QtCore/qstring.h>
#include <QtNetwork/qhostaddress.h>

#include <functional>
#include <optional>

namespace Tintora::Listen {

// Sends each colour as one or more UDP datagrams to one host and port (WLED realtime, DDP).
// The socket is connected, so that the kernel reports a refusal (ICMP port unreachable) on a later send.
class UdpLightSender : public LightSender
{
    Q_OBJECT
public:
    using Encoder = std::function<QList<QByteArray>(const ForwardColour &)>;

    UdpLightSender(const QString &name, const QString &host, quint16 port, Encoder encoder,
                   QObject *parent = nullptr);

    void start() override;
    bool send(const ForwardColour &colour) override;

private:
    void resolved(const QHostAddress &address);
    bool openSocket();

    quint16 m_port;
    Encoder m_encoder;
    HostResolver m_resolver;
    std::optional<QHostAddress> m_address;
    FileDescriptor m_socket;
};

} // namespace Tintora::Listen
