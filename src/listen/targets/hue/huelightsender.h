// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "huebridgeclient.h"
#include "huetarget.h"
#include "lightsender.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qlist.h>
#include <QtCore/qtimer.h>
#include <QtNetwork/qhostaddress.h>

#include <chrono>
#include <memory>
#include <optional>

class QDtls;
class QSslPreSharedKeyAuthenticator;
class QUdpSocket;

namespace Tintora::Listen {

// Streams the colour to a Hue bridge's entertainment configuration. Each time, from the start or after a
// failure: read the configuration's channels and start it over HTTPS (CLIP v2), then open DTLS 1.2 with
// the pre-shared key to the bridge's stream port and send HueStream v2 messages over it: 25 a second for
// a second after each change, else the keep-alive the route sends. Nothing goes out in the clear: a
// colour before the handshake has finished is not sent. The configuration is read again every 10 s to
// see that the bridge is there and still streams from this program. On the way out the stream is ended
// and the configuration stopped.
class HueLightSender : public LightSender
{
    Q_OBJECT
public:
    explicit HueLightSender(const HueTarget &target, QObject *parent = nullptr);
    ~HueLightSender() override;

    void start() override;
    bool send(const ForwardColour &colour) override;

private:
    enum class State { Idle, Starting, Handshaking, Streaming, Waiting };

    void begin();
    void configurationRead(const HueBridgeResult &result);
    void started(const HueBridgeResult &result);
    void openStream(const QHostAddress &address);
    void datagramsArrived();
    void handshakeTimedOut();
    void streamed();
    void statusChecked(const HueBridgeResult &result);
    void checkStatus();
    void pskRequired(QSslPreSharedKeyAuthenticator *authenticator);
    bool write(const ForwardColour &colour);
    // Warns (once a run), drops the stream and starts again after the back-off.
    void failed(const QString &reason);
    // `later`: the socket may be in one of its own signals, it is deleted from the event loop.
    void closeStream(bool later);
    void stopConfiguration();

    HueTarget m_target;
    QByteArray m_configurationId;
    QString m_resourcePath;
    HueBridgeClient m_bridge;
    State m_state = State::Idle;
    QList<quint8> m_channels;
    // Set once the bridge has said the configuration streams; the stop on the way out needs it.
    bool m_configurationStarted = false;
    std::unique_ptr<QUdpSocket> m_socket;
    std::unique_ptr<QDtls> m_dtls;
    quint8 m_sequence = 0;
    std::optional<ForwardColour> m_colour;
    std::chrono::steady_clock::time_point m_changedAt;
    QTimer m_streamTimer;
    QTimer m_handshakeTimer;
    QTimer m_statusTimer;
    QTimer m_retryTimer;
    std::chrono::seconds m_retryDelay;
    int m_lookupId = -1;
};

} // namespace Tintora::Listen
