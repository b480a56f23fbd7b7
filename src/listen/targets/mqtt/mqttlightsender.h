// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "hostresolver.h"
#include "lightsender.h"
#include "mqtttarget.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qtimer.h>

#include <atomic>
#include <chrono>
#include <thread>

class QHostAddress;
struct mosquitto;

namespace Tintora::Listen {

// Publishes each colour to an MQTT broker through libmosquitto. libmosquitto's own thread does the
// network work (connecting, reconnecting with back-off, keep-alive pings), so that nothing here blocks
// the event loop; its callbacks only set a flag and queue a call into the event loop. Over TLS the
// broker's certificate is verified and its host name checked on every connect; nothing is published
// to a broker that fails either.
class MqttLightSender : public LightSender
{
    Q_OBJECT
public:
    explicit MqttLightSender(const MqttTarget &target, QObject *parent = nullptr);
    ~MqttLightSender() override;

    void start() override;
    bool send(const ForwardColour &colour) override;

private:
    static void onConnect(mosquitto *client, void *self, int result);
    static void onDisconnect(mosquitto *client, void *self, int result);
    static void onLog(mosquitto *client, void *self, int level, const char *message);

    // The client with its settings, callbacks and TLS; false (and said) when it cannot be made.
    bool createClient();
    bool setUpTls();
    void connectTo(const QHostAddress &address);
    void tlsFailed(const QString &reason);
    void reconnectAfterTlsFailure();
    void destroyClient();
    void connected(int result);
    void disconnected(const QString &reason);

    MqttTarget m_target;
    QByteArray m_topic;
    mosquitto *m_client = nullptr;
    bool m_loopRunning = false;
    // Set by libmosquitto's thread, read by send().
    std::atomic<bool> m_connected { false };
    HostResolver m_resolver;
    // Over TLS libmosquitto is given the host's name, which its certificate check needs, and resolves
    // it itself, blocking: that first connect runs in this thread of its own.
    std::thread m_connector;
    // libmosquitto's thread gives up after a failed handshake: the next try is started from here, with
    // the back-off libmosquitto uses for other failures (1 s, 2 s, 3 s ... up to 8 s).
    QTimer m_tlsRetry;
    std::chrono::seconds m_tlsRetryDelay;
};

} // namespace Tintora::Listen
