// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mqttlightsender.h"

#include "forwardlog.h"
#include "mqttbackend.h"
#include "mqttconstants.h"
#include "mqttmessage.h"
#include "printabletext.h"

#include <QtCore/qfile.h>
#include <QtCore/qurl.h>
#include <QtNetwork/qhostaddress.h>

#include <mosquitto.h>

#include <algorithm>
#include <atomic>
#include <mutex>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

namespace {

// The discovery config should reach the broker even right after a reconnect, and it is sent rarely.
constexpr int DiscoveryQos = 1;

// libmosquitto wants one initialisation per process before the first client and one clean-up after the
// last one.
std::mutex s_libraryMutex;
int s_libraryUsers = 0;

void acquireLibrary()
{
    const std::lock_guard lock(s_libraryMutex);
    if (s_libraryUsers++ == 0)
        mosquitto_lib_init();
}

void releaseLibrary()
{
    const std::lock_guard lock(s_libraryMutex);
    if (--s_libraryUsers == 0)
        mosquitto_lib_cleanup();
}

// A client key must be stored unencrypted: asked for a passphrase, OpenSSL would prompt on the terminal.
int refusePassphrase(char *, int, int, void *)
{
    return 0;
}

// The reason in one of libmosquitto's error lines, without its codes and decoration: "OpenSSL
// Error[0]: error:0A000086:SSL routines::certificate verify failed" becomes "certificate verify
// failed", "Error: host name verification failed." becomes "host name verification failed".
QString tlsReason(const char *message)
{
    QString text = QString::fromLocal8Bit(message).trimmed();
    if (const qsizetype codes = text.lastIndexOf(u"::"_s); codes >= 0)
        text = text.sliced(codes + 2);
    if (text.startsWith(u"Error: "_s))
        text = text.sliced(7);
    if (text.endsWith(u'.'))
        text.chop(1);
    // The line can quote what the broker sent.
    return printableText(text);
}

} // namespace

bool mqttForwardingAvailable()
{
    return true;
}

std::unique_ptr<LightSender> createMqttSender(const MqttTarget &target)
{
    return std::make_unique<MqttLightSender>(target);
}

MqttLightSender::MqttLightSender(const MqttTarget &target, QObject *parent)
    // The broker's own answers say when it works again: no quiet time needed.
    : LightSender(target.displayName(), std::chrono::nanoseconds::zero(), parent)
    , m_target(target)
    , m_topic(target.topic().toUtf8())
    , m_resolver(target.host(), this)
    , m_tlsRetryDelay(MqttReconnectDelaySeconds)
{
    acquireLibrary();
    m_tlsRetry.setSingleShot(true);
    connect(&m_tlsRetry, &QTimer::timeout, this, &MqttLightSender::reconnectAfterTlsFailure);
    connect(&m_resolver, &HostResolver::resolved, this, &MqttLightSender::connectTo);
    connect(&m_resolver, &HostResolver::failed, this, &MqttLightSender::fail);
}

MqttLightSender::~MqttLightSender()
{
    destroyClient();
    releaseLibrary();
}

void MqttLightSender::destroyClient()
{
    if (!m_client) {
        if (m_connector.joinable())
            m_connector.join();
        return;
    }
    // Disconnecting first makes the loop thread leave, even from a wait before reconnecting, and a
    // connected client says goodbye to the broker on its way out.
    mosquitto_disconnect(m_client);
    // A first connect over TLS may still be resolving the name: it ends before the client goes.
    if (m_connector.joinable())
        m_connector.join();
    if (m_loopRunning) {
        // A reconnect of the loop thread's own that fails just after the disconnect marks the client as
        // new again, and the thread would go on reconnecting for good instead of leaving (a hang seen on
        // a busy machine). So the disconnect is repeated until it has left: at most one reconnect delay
        // later. Cancelling the thread instead would lose what it holds in the middle of a packet.
        std::atomic<bool> left { false };
        std::thread repeater([this, &left] {
            while (!left) {
                std::this_thread::sleep_for(MqttStopRepeat);
                if (!left)
                    mosquitto_disconnect(m_client);
            }
        });
        mosquitto_loop_stop(m_client, false);
        left = true;
        repeater.join();
        m_loopRunning = false;
    }
    mosquitto_destroy(m_client);
    m_client = nullptr;
}

void MqttLightSender::start()
{
    if (!createClient())
        return;
    // libmosquitto would resolve a name in the calling thread and block it: it gets an address.
    m_resolver.start();
}

bool MqttLightSender::createClient()
{
    // A random client id with a clean session: nothing of an earlier run is wanted.
    m_client = mosquitto_new(nullptr, true, this);
    if (!m_client) {
        fail(u"cannot create an MQTT client"_s);
        return false;
    }
    if (!m_target.user().isEmpty()) {
        const QByteArray user = m_target.user().toUtf8();
        const QByteArray password = m_target.password().value_or(QString()).toUtf8();
        mosquitto_username_pw_set(m_client, user.constData(),
                                  m_target.password() ? password.constData() : nullptr);
    }
    mosquitto_reconnect_delay_set(m_client, MqttReconnectDelaySeconds, MqttReconnectDelayMaxSeconds, false);
    mosquitto_connect_callback_set(m_client, &MqttLightSender::onConnect);
    mosquitto_disconnect_callback_set(m_client, &MqttLightSender::onDisconnect);
    return !m_target.tls() || setUpTls();
}

bool MqttLightSender::setUpTls()
{
    // libmosquitto only says "invalid arguments" of a file it cannot read: each is looked at first.
    for (const QString *path : { &m_target.caFile(), &m_target.certFile(), &m_target.keyFile() }) {
        if (path->isEmpty())
            continue;
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly)) {
            fail(u"cannot read \"%1\": %2; nothing is sent to this broker"_s.arg(*path, file.errorString()));
            return false;
        }
    }
    const auto encoded = [](const QString &path) {
        return path.isEmpty() ? QByteArray() : QFile::encodeName(path);
    };
    const QByteArray caFile = encoded(m_target.caFile());
    const QByteArray certFile = encoded(m_target.certFile());
    const QByteArray keyFile = encoded(m_target.keyFile());
    // Without a CA file of its own, the broker must prove itself to one of the system's CAs.
    const int set = mosquitto_tls_set(m_client, caFile.isEmpty() ? nullptr : caFile.constData(),
                                      caFile.isEmpty() ? SystemCaDirectory : nullptr,
                                      certFile.isEmpty() ? nullptr : certFile.constData(),
                                      keyFile.isEmpty() ? nullptr : keyFile.constData(), &refusePassphrase);
    // The certificate is verified and the host name checked; nothing here ever turns either off.
    const int options =
        set == MOSQ_ERR_SUCCESS ? mosquitto_tls_opts_set(m_client, MqttTlsVerifyPeer, nullptr, nullptr) : set;
    const int insecure = options == MOSQ_ERR_SUCCESS ? mosquitto_tls_insecure_set(m_client, false) : options;
    if (insecure != MOSQ_ERR_SUCCESS) {
        fail(u"cannot set up TLS: %1; nothing is sent to this broker"_s.arg(
            QString::fromLocal8Bit(mosquitto_strerror(insecure))));
        return false;
    }
    // Why a handshake failed, libmosquitto tells only its log.
    mosquitto_log_callback_set(m_client, &MqttLightSender::onLog);
    return true;
}

void MqttLightSender::connectTo(const QHostAddress &address)
{
    // The loop thread goes first: once it runs, a connection that fails (at once or later) is its to
    // retry. Started the other way round, a connect refused at once would leave it waiting for good.
    if (!m_loopRunning) {
        const int loop = mosquitto_loop_start(m_client);
        m_loopRunning = loop == MOSQ_ERR_SUCCESS;
        if (!m_loopRunning) {
            fail(u"cannot start the MQTT thread: %1"_s.arg(QString::fromLocal8Bit(mosquitto_strerror(loop))));
            return;
        }
    }
    if (!m_target.tls()) {
        const QByteArray host = address.toString().toLatin1();
        // With an address, this only starts a non-blocking connect.
        const int result =
            mosquitto_connect_async(m_client, host.constData(), m_target.port(), MqttKeepAliveSeconds);
        if (result != MOSQ_ERR_SUCCESS)
            fail(u"cannot connect to the broker: %1"_s.arg(
                QString::fromLocal8Bit(mosquitto_strerror(result))));
        return;
    }
    // The name the broker's certificate must carry is the one the user gave: libmosquitto checks the
    // certificate against what it connects to, so it gets the name (as DNS knows it) and resolves it
    // again, which can block. The name has just resolved, which makes that quick.
    if (m_connector.joinable())
        return;
    const QByteArray host =
        QUrl::toAce(m_target.host()).isEmpty() ? m_target.host().toLatin1() : QUrl::toAce(m_target.host());
    m_connector = std::thread([this, host] {
        const int result =
            mosquitto_connect_async(m_client, host.constData(), m_target.port(), MqttKeepAliveSeconds);
        if (result == MOSQ_ERR_SUCCESS)
            return;
        // errno belongs to this thread: the reason is read here.
        const QString reason = QString::fromLocal8Bit(mosquitto_strerror(result));
        QMetaObject::invokeMethod(
            this, [this, reason] { fail(u"cannot connect to the broker: %1; retrying"_s.arg(reason)); },
            Qt::QueuedConnection);
    });
}

void MqttLightSender::onLog(mosquitto *, void *self, int level, const char *message)
{
    if (level != MOSQ_LOG_ERR)
        return;
    auto *sender = static_cast<MqttLightSender *>(self);
    const QString reason = tlsReason(message);
    QMetaObject::invokeMethod(
        sender, [sender, reason] { sender->tlsFailed(reason); }, Qt::QueuedConnection);
}

void MqttLightSender::tlsFailed(const QString &reason)
{
    fail(u"TLS with the broker failed: %1; nothing is published to it until a connection with a verified "
         "certificate succeeds"_s.arg(reason));
    // One failure can come as several lines: one retry for them all.
    if (m_tlsRetry.isActive())
        return;
    m_tlsRetry.start(m_tlsRetryDelay);
    m_tlsRetryDelay = std::min(m_tlsRetryDelay + std::chrono::seconds(MqttReconnectDelaySeconds),
                               std::chrono::seconds(MqttReconnectDelayMaxSeconds));
}

void MqttLightSender::reconnectAfterTlsFailure()
{
    if (m_connected)
        return;
    // Whatever is left of the last try ends first. A client that was told to disconnect would make a new
    // loop thread leave at once: a fresh one takes over.
    destroyClient();
    if (createClient())
        connectTo(QHostAddress());
}

void MqttLightSender::onConnect(mosquitto *, void *self, int result)
{
    auto *sender = static_cast<MqttLightSender *>(self);
    sender->m_connected = result == 0;
    QMetaObject::invokeMethod(
        sender, [sender, result] { sender->connected(result); }, Qt::QueuedConnection);
}

void MqttLightSender::onDisconnect(mosquitto *, void *self, int result)
{
    auto *sender = static_cast<MqttLightSender *>(self);
    sender->m_connected = false;
    // errno belongs to this thread: the reason is read here.
    const QString reason = QString::fromLocal8Bit(mosquitto_strerror(result));
    QMetaObject::invokeMethod(
        sender, [sender, result, reason] { sender->disconnected(result == 0 ? QString() : reason); },
        Qt::QueuedConnection);
}

void MqttLightSender::connected(int result)
{
    if (result != 0) {
        fail(u"the broker refused the connection: %1"_s.arg(
            QString::fromLocal8Bit(mosquitto_connack_string(result))));
        return;
    }
    qCDebug(lcForward, "%s: connected to the broker", qPrintable(name()));
    m_tlsRetryDelay = std::chrono::seconds(MqttReconnectDelaySeconds);
    succeed(u"connected to the broker, forwarding again"_s);
    if (m_target.haDiscovery()) {
        // On every connect: a broker that restarted without persistence has forgotten it.
        const HaDiscoveryMessage discovery = haDiscoveryMessage(m_target.topic());
        const QByteArray topic = discovery.topic.toUtf8();
        const int published =
            mosquitto_publish(m_client, nullptr, topic.constData(), int(discovery.payload.size()),
                              discovery.payload.constData(), DiscoveryQos, true);
        if (published != MOSQ_ERR_SUCCESS)
            fail(u"cannot publish the Home Assistant discovery config: %1"_s.arg(
                QString::fromLocal8Bit(mosquitto_strerror(published))));
    }
}

void MqttLightSender::disconnected(const QString &reason)
{
    if (reason.isEmpty())
        return;
    // Over TLS a broker that refuses the client's certificate (or gets none) may only close the
    // connection: the TLS log line with the reason can come after this, or not at all.
    if (m_target.tls())
        fail(u"no TLS connection to the broker: %1; nothing is published to it until a connection with a "
             "verified certificate succeeds; reconnecting"_s.arg(reason));
    else
        fail(u"no connection to the broker: %1; reconnecting"_s.arg(reason));
}

bool MqttLightSender::send(const ForwardColour &colour)
{
    // Not connected: the update is lost (QoS 0), and the connection events have said why.
    if (!m_client || !m_connected)
        return false;
    const QByteArray payload = mqttColourPayload(colour);
    const int result = mosquitto_publish(m_client, nullptr, m_topic.constData(), int(payload.size()),
                                         payload.constData(), MqttQos, false);
    if (result != MOSQ_ERR_SUCCESS) {
        fail(u"cannot publish: %1"_s.arg(QString::fromLocal8Bit(mosquitto_strerror(result))));
        return false;
    }
    return true;
}

} // namespace Tintora::Listen
