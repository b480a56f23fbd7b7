// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mqtttarget.h"

#include "mqttbackend.h"
#include "mqttconstants.h"
#include "targetname.h"
#include "targetsettings.h"
#include "targeturl.h"

#include <QtCore/qlist.h>
#include <QtCore/qstringlist.h>

#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

// The broker keeps what it was told: MQTT targets get each colour once.
const TargetKind MqttTarget::Kind {
    .scheme = MqttScheme,
    .name = "MQTT",
    .withoutKeepAlive = "an MQTT target gets each colour once",
    .form = "mqtt://HOST/TOPIC",
    .hostOptional = false,
    .help = &MqttTarget::help,
    .parse = &MqttTarget::parse,
};

// Yields the same class as Kind. Only the scheme, the form, the help and the parse function
// differ, and parseTls() is what turns TLS on for the target.
const TargetKind MqttTarget::TlsKind {
    .scheme = MqttsScheme,
    .name = "MQTT",
    .withoutKeepAlive = "an MQTT target gets each colour once",
    .form = "mqtts://HOST/TOPIC",
    .hostOptional = false,
    .help = &MqttTarget::tlsHelp,
    .parse = &MqttTarget::parseTls,
};

// Leaves the user, topic and file paths empty; read() fills them in as it goes through the URL.
MqttTarget::MqttTarget(const QString &host, quint16 port, bool tls)
    : ForwardTarget(host, port)
    , m_tls(tls)
{ }

QString MqttTarget::help()
{
    return u"mqtt://[USER[:PASS]@]HOST[:PORT]/TOPIC (publishes {\"r\":R,\"g\":G,\"b\":B}, port %1)"_s.arg(
        QString::number(MqttDefaultPort));
}

QString MqttTarget::tlsHelp()
{
    return u"mqtts://... (MQTT over TLS, port %1; the broker's certificate is verified against the system's "
           "CAs, or ?cafile=PATH, and its host name checked; a client certificate with "
           "certfile=PATH&keyfile=PATH)"_s.arg(QString::number(MqttsDefaultPort));
}

ForwardTargetParse MqttTarget::parse(const TargetUrl &url)
{
    return read(url, false);
}

ForwardTargetParse MqttTarget::parseTls(const TargetUrl &url)
{
    return read(url, true);
}

// Makes the target first and fills it in as the checks pass. Each refusal returns early, and the
// unique_ptr then destroys the half-filled target, so a caller gets either a complete target or a
// reason.
ForwardTargetParse MqttTarget::read(const TargetUrl &url, bool tls)
{
    auto target =
        std::make_unique<MqttTarget>(url.host(), url.port(tls ? MqttsDefaultPort : MqttDefaultPort), tls);
    // The broker's certificate is checked against the host as given, and none can name an address
    // together with its interface.
    if (tls && !url.zone().isEmpty())
        return url.refuse(u"an mqtts:// broker's certificate cannot name an address together with its "
                          "interface; give the broker's name"_s);
    if (url.url().hasQuery()) {
        if (!tls)
            return url.refuse(u"an mqtt:// target takes no \"?\" options"_s);
        if (const QString refusal = target->readTlsOptions(url.url()); !refusal.isEmpty())
            return url.refuse(refusal);
    }
    target->m_user = url.url().userName(QUrl::FullyDecoded);
    const QString password = url.url().password(QUrl::FullyDecoded);
    // An empty password, as in "user:@host", leaves m_password unset rather than set to an empty
    // text. complete() relies on that difference to know when to use the password from the
    // settings.
    if (!password.isEmpty()) {
        if (target->m_user.isEmpty())
            return url.refuse(u"a password needs a user name"_s);
        target->m_password = password;
    }
    // Only the slash that ends the host part is dropped: "/home/light" gives the topic
    // "home/light", and "//light" gives "/light". The path is decoded before the checks below, so
    // a "%23" is caught as "#".
    const QString topic = url.url().path(QUrl::FullyDecoded).mid(1);
    if (topic.isEmpty())
        return TargetUrl::refusal(u"%1 names no topic; add /TOPIC after the host"_s.arg(url.shown()));
    // MQTT keeps "+" and "#" as wildcards for subscriptions and forbids them, like NUL, in the
    // topic of a published message.
    if (topic.contains(u'+') || topic.contains(u'#') || topic.contains(QChar(0)))
        return url.refuse(u"a topic to publish to holds no \"+\", \"#\" or NUL"_s);
    // MQTT stores a topic's length in 16 bits and counts UTF-8 bytes, not characters: 40000 times
    // "é" is 80000 bytes and is refused.
    if (topic.toUtf8().size() > std::numeric_limits<quint16>::max())
        return url.refuse(u"the topic is longer than 65535 bytes"_s);
    target->m_topic = topic;
    return { std::move(target), QString() };
}

// Each value is decoded on its own, so that a path may hold an encoded "&" or "=".
QString MqttTarget::readTlsOptions(const QUrl &url)
{
    const QString query = url.query(QUrl::FullyEncoded);
    // The query is split while still encoded: "cafile=/a%26b.pem" stays one item and gives the
    // path "/a&b.pem". Only the first "=" separates key from value. An empty item, such as one
    // after a trailing "&", has an empty key and is refused as unknown.
    for (const QStringView item : QStringView(query).split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        const QString key = QUrl::fromPercentEncoding(item.first(equals < 0 ? item.size() : equals).toUtf8());
        const QString value =
            equals < 0 ? QString() : QUrl::fromPercentEncoding(item.sliced(equals + 1).toUtf8());
        QString *path = nullptr;
        if (key == QLatin1StringView(MqttsCaFileOption))
            path = &m_caFile;
        else if (key == QLatin1StringView(MqttsCertFileOption))
            path = &m_certFile;
        else if (key == QLatin1StringView(MqttsKeyFileOption))
            path = &m_keyFile;
        else
            return u"unknown option \"%1\" for mqtts://; it takes cafile, certfile and keyfile"_s.arg(key);
        // A path that is not empty means the option was seen before, because an empty value is
        // refused below and never stored.
        if (!path->isEmpty())
            return u"%1 is given twice"_s.arg(key);
        if (value.isEmpty() || value.contains(QChar(0)))
            return u"%1 needs the path of a file"_s.arg(key);
        *path = value;
    }
    // Checked only after the loop, since the two options may come in either order.
    if (m_certFile.isEmpty() != m_keyFile.isEmpty())
        return u"a client certificate needs both certfile and keyfile"_s;
    return QString();
}

QString MqttTarget::displayName() const
{
    // The options come out in a fixed order, whatever their order in the URL. The user name is
    // part of the text, the password is not passed on.
    QStringList options;
    for (const auto &[key, path] :
         { std::pair { MqttsCaFileOption, &m_caFile }, std::pair { MqttsCertFileOption, &m_certFile },
           std::pair { MqttsKeyFileOption, &m_keyFile } }) {
        if (!path->isEmpty())
            options << QLatin1StringView(key) + u'=' + *path;
    }
    return TargetName { .scheme = m_tls ? MqttsScheme : MqttScheme,
                        .user = m_user,
                        .host = host(),
                        .port = port(),
                        .path = u'/' + m_topic,
                        .options = options }
        .text();
}

std::optional<std::chrono::milliseconds> MqttTarget::keepAlivePeriod() const
{
    return std::nullopt;
}

QString MqttTarget::complete(const TargetSettings &settings)
{
    // A password in the URL wins over the one from the settings, and without a user name neither
    // is used.
    if (!m_user.isEmpty() && !m_password)
        m_password = settings.mqttPassword;
    // Stays false until complete() has run, so that has to happen before createSender() hands this
    // target to the sender.
    m_haDiscovery = settings.haDiscovery;
    return QString();
}

QString MqttTarget::unsupported() const
{
    // Ask this before createSender(): in a build without libmosquitto, createMqttSender() returns
    // null.
    return mqttForwardingAvailable() ? QString() : u"this build has no MQTT support (libmosquitto)"_s;
}

std::unique_ptr<LightSender> MqttTarget::createSender() const
{
    return createMqttSender(*this);
}

} // namespace Tintora::Listen
