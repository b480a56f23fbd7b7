#include "mqttlightsender.h"

#include "forwardconstants.h"
#include "forwardlog.h"
#include "mqttbackend.h"
#include "mqttmessage.h"

#include <QtNetwork/qhostaddress.h>

#include <mosquitto.h>

#include <algorithm>
#include <mutex>

using namespace Qt::StringLiterals;

namespace Tintora {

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

} // namespace

bool mqttForwardingAvailable()
{
    return true;
}

std::unique_ptr<LightSender> createMqttSender(const ForwardTarget &target, bool haDiscovery, QObject *parent)
{
    return std::make_unique<MqttLightSender>(target, haDiscovery, parent);
}

MqttLightSender::MqttLightSender(const ForwardTarget &target, bool haDiscovery, QObject *parent)
    // The broker's own answers say when it works again: no quiet time needed.
    : LightSender(target.displayName(), std::chrono::nanoseconds::zero(), parent)
    , m_target(target)
    , m_topic(target.topic.toUtf8())
    , m_haDiscovery(haDiscovery)
    , m_resolver(target.host, this)
{
    acquireLibrary();
    connect(&m_resolver, &HostResolver::resolved, this, &MqttLightSender::connectTo);
    connect(&m_resolver, &HostResolver::failed, this, &MqttLightSender::fail);
}

MqttLightSender::~MqttLightSender()
{
    if (m_client) {
        // Disconnecting first makes the loop thread leave, even from a wait before reconnecting.
        mosquitto_disconnect(m_client);
        if (m_loopRunning)
            mosquitto_loop_stop(m_client, false);
        mosquitto_destroy(m_client);
    }
    releaseLibrary();
}

void MqttLightSender::start()
{
    // A random client id with a clean session: nothing of an earlier run is wanted.
    m_client = mosquitto_new(nullptr, true, this);
    if (!m_client) {
        fail(u"cannot create an MQTT client"_s);
        return;
    }
    if (!m_target.user.isEmpty()) {
        const QByteArray user = m_target.user.toUtf8();
        const QByteArray password = m_target.password.value_or(QString()).toUtf8();
        mosquitto_username_pw_set(m_client, user.constData(),
                                  m_target.password ? password.constData() : nullptr);
    }
    mosquitto_reconnect_delay_set(m_client, MqttReconnectDelaySeconds, MqttReconnectDelayMaxSeconds, false);
    mosquitto_connect_callback_set(m_client, &MqttLightSender::onConnect);
    mosquitto_disconnect_callback_set(m_client, &MqttLightSender::onDisconnect);

    // libmosquitto would resolve a name in the calling thread and block it: it gets an address.
    m_resolver.start();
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
    const QByteArray host = address.toString().toLatin1();
    // With an address, this only starts a non-blocking connect.
    const int result =
        mosquitto_connect_async(m_client, host.constData(), m_target.port, MqttKeepAliveSeconds);
    if (result != MOSQ_ERR_SUCCESS)
        fail(u"cannot connect to the broker: %1"_s.arg(QString::fromLocal8Bit(mosquitto_strerror(result))));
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
    succeed(u"connected to the broker, forwarding again"_s);
    if (m_haDiscovery) {
        // On every connect: a broker that restarted without persistence has forgotten it.
        const HaDiscoveryMessage discovery = haDiscoveryMessage(m_target.topic);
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
    if (!reason.isEmpty())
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

} // namespace Tintora
