// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "huelightsender.h"

#include "forwardlog.h"
#include "hueconstants.h"
#include "huestreammessage.h"
#include "printabletext.h"
#include "udpsocket.h"

#include <QtCore/qeventloop.h>
#include <QtCore/qjsonarray.h>
#include <QtCore/qjsonobject.h>
#include <QtNetwork/qdtls.h>
#include <QtNetwork/qhostinfo.h>
#include <QtNetwork/qnetworkproxy.h>
#include <QtNetwork/qsslcipher.h>
#include <QtNetwork/qsslconfiguration.h>
#include <QtNetwork/qsslpresharedkeyauthenticator.h>
#include <QtNetwork/qudpsocket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

namespace {

// Drives the stream to a bridge as a chain of callbacks: begin() reads the channels,
// configurationRead() asks for the start, started() looks up the host, openStream() begins the
// handshake, and datagramsArrived() finishes it and moves to Streaming. Every step that goes wrong
// ends in failed(), which drops the stream and sets a timer that calls begin() again. m_state
// tells late events and send() how far the chain has come; a colour given too early waits in
// m_colour. The socket and the DTLS object live and go together, and are there whenever the state
// is Streaming.
QJsonObject firstData(const QJsonDocument &json)
{
    return json.object().value(u"data"_s).toArray().first().toObject();
}

// `error`: what the kernel was told (by ICMP) of the stream's datagrams.
QString streamFailure(int error)
{
    if (error == ECONNREFUSED) // port unreachable: nothing takes the stream
        return u"the stream to the bridge failed: its datagrams are refused (is the bridge there, and "
               "does it still stream this configuration?)"_s;
    return u"the stream to the bridge failed: %1"_s.arg(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

HueLightSender::HueLightSender(const HueTarget &target, QObject *parent)
    // The bridge's own answers say when it works again: no quiet time needed.
    : LightSender(target.displayName(), std::chrono::nanoseconds::zero(), parent)
    , m_target(target)
    , m_configurationId(target.entertainmentConfiguration().toLatin1())
    , m_resourcePath(u"/clip/v2/resource/entertainment_configuration/"_s +
                     target.entertainmentConfiguration())
    , m_bridge(target.host())
    , m_retryDelay(HueRetryFirst)
{
    // The target must come with its credentials: they are dereferenced here and again in
    // pskRequired().
    Q_ASSERT(target.credentials());
    m_bridge.setApplicationKey(target.credentials()->applicationKey);
    m_bridge.setPinnedCertificate(target.credentials()->certificateSha256);
    // A coarse timer may be off by some 5 %; the 40 ms between messages should stay even.
    m_streamTimer.setTimerType(Qt::PreciseTimer);
    m_streamTimer.setInterval(HueStreamInterval);
    connect(&m_streamTimer, &QTimer::timeout, this, &HueLightSender::streamed);
    m_handshakeTimer.setSingleShot(true);
    connect(&m_handshakeTimer, &QTimer::timeout, this, &HueLightSender::handshakeTimedOut);
    m_statusTimer.setInterval(HueStatusCheck);
    connect(&m_statusTimer, &QTimer::timeout, this, &HueLightSender::checkStatus);
    // Single shot: failed() arms it again with the delay that is then due.
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &HueLightSender::begin);
}

// The order matters: the stream is closed, with its socket and timers, before stopConfiguration()
// runs an event loop, so no stream signal can reach this half-destroyed object from there.
HueLightSender::~HueLightSender()
{
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
    closeStream(false);
    stopConfiguration();
}

void HueLightSender::start()
{
    begin();
}

// Entered from start() and from the retry timer. Channels are read again each time, as the
// configuration may have been changed in between.
void HueLightSender::begin()
{
    m_state = State::Starting;
    // Which channels the configuration has: each gets the colour.
    m_bridge.request("GET", m_resourcePath, QJsonDocument(),
                     [this](const HueBridgeResult &result) { configurationRead(result); });
}

// Keeps the channel ids for write(), then asks the bridge to start the configuration. With no
// usable channel there would be nothing to light, so that counts as a failure.
void HueLightSender::configurationRead(const HueBridgeResult &result)
{
    if (!result.ok) {
        failed(u"cannot read the entertainment configuration: %1"_s.arg(result.error));
        return;
    }
    m_channels.clear();
    for (const QJsonValue channel : firstData(result.json).value(u"channels"_s).toArray()) {
        // A missing or non-numeric id becomes -1 and is left out. An id must fit the message's
        // single byte, and channels past the twentieth are dropped, since a message holds no more.
        const int id = channel.toObject().value(u"channel_id"_s).toInt(-1);
        if (id >= 0 && id <= 255 && m_channels.size() < HueStreamMaxChannels)
            m_channels.append(quint8(id));
    }
    if (m_channels.isEmpty()) {
        failed(u"the entertainment configuration has no channels"_s);
        return;
    }
    qCDebug(lcForward, "%s: %lld channels", qPrintable(name()), qlonglong(m_channels.size()));
    m_bridge.request("PUT", m_resourcePath, QJsonDocument(QJsonObject { { u"action"_s, u"start"_s } }),
                     [this](const HueBridgeResult &result) { started(result); });
}

void HueLightSender::started(const HueBridgeResult &result)
{
    if (!result.ok) {
        failed(u"the bridge did not start the entertainment configuration: %1"_s.arg(result.error));
        return;
    }
    // Set before the lookup and the handshake, and kept through failures: whatever goes wrong from
    // here on, the destructor still asks the bridge to stop.
    m_configurationStarted = true;
    m_lookupId = QHostInfo::lookupHost(m_target.host(), this, [this](const QHostInfo &info) {
        // The lookup is over, so failed() and the destructor have none to abort.
        m_lookupId = -1;
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
            failed(u"cannot look up the bridge: %1"_s.arg(info.errorString()));
            return;
        }
        openStream(info.addresses().constFirst());
    });
}

// Sets up the socket and the DTLS client and sends the first handshake message; the rest of the
// handshake runs in datagramsArrived(). The objects are made new for each attempt, as failed()
// gave up the former ones.
void HueLightSender::openStream(const QHostAddress &address)
{
    m_state = State::Handshaking;
    m_socket = std::make_unique<QUdpSocket>();
    // The bridge is on the local network, as for its HTTPS requests: never through a proxy.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    // Connected, so that the kernel reports a refusal (ICMP port unreachable) as an error; queued, so
    // that the error is still there when the socket's wake-up comes to datagramsArrived().
    m_socket->connectToHost(address, HueStreamPort);
    if (!queueSocketErrors(int(m_socket->socketDescriptor()), address)) {
        // Copied at once, since the logging may overwrite errno. Going without the queue is no
        // failure: the stream is still tried.
        const int error = errno;
        qCDebug(lcForward, "%s: no error queue on the stream's socket: %s", qPrintable(name()),
                std::strerror(error));
    }
    connect(m_socket.get(), &QUdpSocket::readyRead, this, &HueLightSender::datagramsArrived);
    connect(m_socket.get(), &QUdpSocket::errorOccurred, this,
            [this] { failed(u"the stream to the bridge failed: %1"_s.arg(m_socket->errorString())); });

    QSslConfiguration configuration = QSslConfiguration::defaultDtlsConfiguration();
    configuration.setProtocol(QSsl::DtlsV1_2);
    // The only suite offered, so the handshake cannot settle on one that uses no pre-shared key.
    configuration.setCiphers({ QSslCipher(QString::fromLatin1(HueDtlsCipher)) });
    // The pre-shared key authenticates both ends: a bridge without it cannot finish the handshake. There
    // is no certificate in a PSK handshake to verify.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_dtls = std::make_unique<QDtls>(QSslSocket::SslClientMode);
    m_dtls->setDtlsConfiguration(configuration);
    m_dtls->setPeer(address, HueStreamPort);
    connect(m_dtls.get(), &QDtls::pskRequired, this, &HueLightSender::pskRequired);
    // UDP may lose a handshake message. QDtls says when an answer is overdue, and handleTimeout()
    // sends the last messages again; m_handshakeTimer limits the whole.
    connect(m_dtls.get(), &QDtls::handshakeTimeout, this, [this] {
        if (m_dtls)
            m_dtls->handleTimeout(m_socket.get());
    });
    // Started before the first message: if that fails, failed() stops the timer through
    // closeStream(), and none is left running for a dead attempt.
    m_handshakeTimer.start(HueHandshakeTimeout);
    if (!m_dtls->doHandshake(m_socket.get()))
        failed(u"cannot start the DTLS handshake: %1"_s.arg(m_dtls->dtlsErrorString()));
}

// Called by QDtls during the handshake. The bridge finds the key by the identity, so both must
// come from the same pairing.
void HueLightSender::pskRequired(QSslPreSharedKeyAuthenticator *authenticator)
{
    authenticator->setIdentity(m_target.credentials()->applicationKey.toUtf8());
    authenticator->setPreSharedKey(m_target.credentials()->preSharedKey());
}

// Takes whatever the socket has: a queued error first, then each datagram, as part of the
// handshake or as an encrypted record according to m_state.
void HueLightSender::datagramsArrived()
{
    // An ICMP error wakes the socket too, with nothing to read.
    if (const int error = m_socket ? takeQueuedError(int(m_socket->socketDescriptor())) : 0) {
        failed(streamFailure(error));
        return;
    }
    // m_socket is tested on every round because write() below may fail, and failed() then takes
    // the socket away in the middle of the loop.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        // pendingDatagramSize() gives -1 when there is nothing to read, which must not become the
        // size of the array.
        QByteArray datagram(std::max<qint64>(m_socket->pendingDatagramSize(), 0), Qt::Uninitialized);
        const qint64 size = m_socket->readDatagram(datagram.data(), datagram.size());
        if (size < 0)
            return;
        datagram.resize(size);
        if (m_state == State::Handshaking) {
            if (!m_dtls->doHandshake(m_socket.get(), datagram)) {
                // A bridge with another client key answers the last handshake message with an alert.
                failed(u"the DTLS handshake with the bridge failed: %1; is the client key the bridge gave? "
                       "(pair again with tintora-listen --hue-pair %2)"_s.arg(m_dtls->dtlsErrorString(),
                                                                              m_target.host()));
                return;
            }
            // A handshake takes several datagrams; until the last one the state stays Handshaking
            // and the loop goes on.
            if (m_dtls->handshakeState() == QDtls::HandshakeComplete) {
                m_handshakeTimer.stop();
                m_state = State::Streaming;
                // Only a finished handshake resets the back-off; a bridge that answers HTTPS but
                // fails here is still tried less and less often.
                m_retryDelay = HueRetryFirst;
                m_statusTimer.start();
                qCDebug(lcForward, "%s: streaming with %s", qPrintable(name()),
                        qPrintable(m_dtls->sessionCipher().name()));
                succeed(u"streaming to the bridge, forwarding again"_s);
                // The colour that send() kept while there was no stream goes out now, without
                // waiting for the next call.
                if (m_colour)
                    write(*m_colour);
            }
        } else if (m_state == State::Streaming) {
            // The bridge sends nothing but alerts: a close ends the stream.
            m_dtls->decryptDatagram(m_socket.get(), datagram);
            if (m_dtls->dtlsError() == QDtlsError::RemoteClosedConnectionError) {
                failed(u"the bridge ended the stream"_s);
                return;
            }
        }
    }
}

void HueLightSender::handshakeTimedOut()
{
    // A DTLS peer drops records it cannot decrypt without a word: a wrong key looks like silence.
    failed(u"the DTLS handshake with the bridge failed: no answer within %1 s; is the client key the one the "
           "bridge gave? (pair again with tintora-listen --hue-pair %2)"_s.arg(
               QString::number(std::chrono::duration_cast<std::chrono::seconds>(HueHandshakeTimeout).count()),
               m_target.host()));
}

// Keeps the colour in any state and sends it at once when streaming; false means that it did not
// go out now.
bool HueLightSender::send(const ForwardColour &colour)
{
    // Only a real change restarts the second of repeats. With changes at 0 and 600 ms the stream
    // timer runs until about 1600 ms; the same colour given again is written once and prolongs
    // nothing.
    const bool changed = !m_colour || *m_colour != colour;
    m_colour = colour;
    if (changed) {
        m_changedAt = std::chrono::steady_clock::now();
        // A running timer is left alone: restarting it on each change would put off its next tick,
        // and with quick changes again and again.
        if (m_state == State::Streaming && !m_streamTimer.isActive())
            m_streamTimer.start();
    }
    // Nothing before the handshake has finished: the colour waits for it.
    if (m_state != State::Streaming)
        return false;
    return write(colour);
}

// Repeats the last colour on each tick. With exact 40 ms ticks, those from 40 to 1000 ms after a
// change send, 25 in all, and the one at 1040 ms stops the timer.
void HueLightSender::streamed()
{
    if (m_state != State::Streaming || !m_colour ||
        std::chrono::steady_clock::now() - m_changedAt > HueStreamAfterChange) {
        m_streamTimer.stop();
        return;
    }
    write(*m_colour);
}

// Needs the state Streaming, which callers check first. On failure the socket and the DTLS object
// are already gone when it returns, so callers must not touch them without a test.
bool HueLightSender::write(const ForwardColour &colour)
{
    // The sequence number is one byte and goes on through reconnections: after 255 comes 0.
    const QByteArray message = hueStreamMessage(m_configurationId, m_sequence++, m_channels, colour);
    if (m_dtls->writeDatagramEncrypted(m_socket.get(), message) < 0) {
        // Mostly an ICMP error whose wake-up has not come yet: a refusal when the queue has none.
        const int error = takeQueuedError(int(m_socket->socketDescriptor()));
        failed(streamFailure(error ? error : ECONNREFUSED));
        return false;
    }
    return true;
}

void HueLightSender::checkStatus()
{
    m_bridge.request("GET", m_resourcePath, QJsonDocument(),
                     [this](const HueBridgeResult &result) { statusChecked(result); });
}

void HueLightSender::statusChecked(const HueBridgeResult &result)
{
    // An answer counts only while streaming; otherwise it could fail an attempt that is still
    // starting.
    if (m_state != State::Streaming)
        return;
    if (!result.ok) {
        failed(u"the bridge does not answer: %1"_s.arg(result.error));
        return;
    }
    // An answer without a status gives an empty text, which is not "active" and so ends the stream
    // too.
    const QString status = firstData(result.json).value(u"status"_s).toString();
    if (status != u"active"_s)
        failed(u"the bridge no longer streams the entertainment configuration (status \"%1\"; another "
               "application may have taken it)"_s.arg(printableText(status)));
}

// The one way out of every failed step. It clears the stream, the requests and the lookup, so
// nothing of the old attempt can call back into the next one.
void HueLightSender::failed(const QString &reason)
{
    fail(reason);
    closeStream(true);
    m_bridge.abortAll();
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    m_state = State::Waiting;
    // The timer gets the present delay and only then is it doubled: 1, 2, 4, 8, 16, then 30 s,
    // where 32 is cut to the maximum.
    m_retryTimer.start(m_retryDelay);
    m_retryDelay = std::min(m_retryDelay * 2, std::chrono::seconds(HueRetryMax));
}

void HueLightSender::closeStream(bool later)
{
    m_streamTimer.stop();
    m_handshakeTimer.stop();
    m_statusTimer.stop();
    // The closing alert needs the socket and finished keys, so it goes out before either object is
    // let go and only once the handshake is done.
    if (m_dtls && m_socket && m_dtls->isConnectionEncrypted())
        m_dtls->shutdown(m_socket.get());
    // Objects deleted later can still emit; cut off from here, they cannot fail the next attempt
    // or reach a member that is already null.
    if (m_socket)
        m_socket->disconnect(this);
    if (m_dtls)
        m_dtls->disconnect(this);
    if (!later) {
        m_dtls.reset();
        m_socket.reset();
        return;
    }
    // Maybe from within the socket's own signal: they go once the event loop has them back.
    if (m_socket)
        m_socket.release()->deleteLater();
    if (m_dtls)
        m_dtls.release()->deleteLater();
}

// Does nothing unless the bridge has confirmed a start, so a program that never got that far
// leaves without waiting.
void HueLightSender::stopConfiguration()
{
    if (!m_configurationStarted)
        return;
    m_configurationStarted = false;
    m_bridge.abortAll();
    // On the way out, with the event loop done: a short loop of its own, bounded, for the one request.
    QEventLoop loop;
    bool stopped = false;
    QString error;
    m_bridge.request("PUT", m_resourcePath, QJsonDocument(QJsonObject { { u"action"_s, u"stop"_s } }),
                     [&](const HueBridgeResult &result) {
                         stopped = result.ok;
                         error = result.error;
                         loop.quit();
                     });
    // The 2 s here are shorter than the 5 s meant for a request, so a silent bridge ends the loop
    // by this timer with `error` still empty. The loop is the timer's context: once it is gone,
    // the timer calls nothing.
    QTimer::singleShot(HueStopTimeout, &loop, &QEventLoop::quit);
    loop.exec();
    // The callback holds references to this function's locals, so a request still open must end
    // before they go.
    m_bridge.abortAll();
    if (stopped)
        qCDebug(lcForward, "%s: entertainment configuration stopped", qPrintable(name()));
    else
        qCWarning(
            lcForward, "%s: could not stop the entertainment configuration: %s", qPrintable(name()),
            qPrintable(error.isEmpty() ? u"no answer within %1 ms"_s.arg(HueStopTimeout.count()) : error));
}

} // namespace Tintora::Listen
