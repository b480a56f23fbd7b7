#pragma once

#include "failurerun.h"
#include "filedescriptor.h"
#include "lightsender.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qlist.h>
#include <QtCore/qstring.h>
#include <QtCore/qtimer.h>
#include <QtNetwork/qhostaddress.h>

#include <chrono>
#include <functional>
#include <optional>

class QHostInfo;

namespace Tintora {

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
    void lookUp();
    void lookedUp(const QHostInfo &info);
    bool openSocket();
    void fail(const QString &reason);

    QString m_name;
    QString m_host;
    quint16 m_port;
    Encoder m_encoder;
    std::optional<QHostAddress> m_address;
    FileDescriptor m_socket;
    bool m_lookupPending = false;
    std::chrono::seconds m_lookupDelay;
    QTimer m_lookupRetry;
    FailureRun m_failures;
};

} // namespace Tintora
