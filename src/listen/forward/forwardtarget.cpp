#include "forwardtarget.h"

#include "dmxlayout.h"
#include "forwardconstants.h"
#include "networkzone.h"

#include <QtCore/qlist.h>
#include <QtCore/qregularexpression.h>
#include <QtCore/qstringlist.h>
#include <QtCore/qurl.h>
#include <QtCore/quuid.h>
#include <QtNetwork/qhostaddress.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

namespace {

ForwardTargetParse failure(const QString &error)
{
    return { std::nullopt, error };
}

// A plain decimal number without sign or leading zero, within [min, max]; nullopt otherwise.
std::optional<int> boundedNumber(QStringView text, int min, int max)
{
    if (text.isEmpty() || text.size() > 9 || (text.size() > 1 && text.front() == u'0'))
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

// The options of an mqtts:// target, into `target`; the reason why they are wrong, or an empty text.
// Each value is decoded on its own, so that a path may hold an encoded "&" or "=".
QString parseTlsOptions(const QUrl &url, ForwardTarget &target)
{
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QStringView item : QStringView(query).split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        const QString key = QUrl::fromPercentEncoding(item.first(equals < 0 ? item.size() : equals).toUtf8());
        const QString value =
            equals < 0 ? QString() : QUrl::fromPercentEncoding(item.sliced(equals + 1).toUtf8());
        QString *path = nullptr;
        if (key == QLatin1StringView(MqttsCaFileOption))
            path = &target.caFile;
        else if (key == QLatin1StringView(MqttsCertFileOption))
            path = &target.certFile;
        else if (key == QLatin1StringView(MqttsKeyFileOption))
            path = &target.keyFile;
        else
            return u"unknown option \"%1\" for mqtts://; it takes cafile, certfile and keyfile"_s.arg(key);
        if (!path->isEmpty())
            return u"%1 is given twice"_s.arg(key);
        if (value.isEmpty() || value.contains(QChar(0)))
            return u"%1 needs the path of a file"_s.arg(key);
        *path = value;
    }
    if (target.certFile.isEmpty() != target.keyFile.isEmpty())
        return u"a client certificate needs both certfile and keyfile"_s;
    return QString();
}

// The options of an sacn:// or artnet:// target, into `target`; the reason why they are wrong, or an
// empty text.
QString parseDmxOptions(const QUrl &url, ForwardTarget &target)
{
    const bool sacn = target.kind == ForwardTarget::Kind::Sacn;
    const int minUniverse = sacn ? SacnMinUniverse : ArtNetMinUniverse;
    const int maxUniverse = sacn ? SacnMaxUniverse : ArtNetMaxUniverse;
    struct Option
    {
        const char16_t *key;
        int *value;
        int min;
        int max;
        bool seen = false;
    };
    Option options[] = {
        { u"universe", &target.universe, minUniverse, maxUniverse },
        { u"channels", &target.channels, DmxMinPixels, DmxMaxPixels },
        { u"start", &target.startChannel, 1, DmxSlots },
        { u"priority", &target.priority, SacnMinPriority, SacnMaxPriority },
    };
    const QString query = url.query(QUrl::FullyDecoded);
    const QList<QStringView> items = query.isEmpty() ? QList<QStringView>() : QStringView(query).split(u'&');
    for (const QStringView item : items) {
        const qsizetype equals = item.indexOf(u'=');
        const QStringView key = item.first(equals < 0 ? item.size() : equals);
        const QStringView value = equals < 0 ? QStringView() : item.sliced(equals + 1);
        Option *option = std::find_if(std::begin(options), std::end(options),
                                      [&](const Option &o) { return key == QStringView(o.key); });
        if (option == std::end(options) || (!sacn && key == u"priority"_s))
            return u"unknown option \"%1\" for %2://"_s.arg(key, url.scheme());
        if (option->seen)
            return u"%1 is given twice"_s.arg(key);
        option->seen = true;
        const std::optional<int> number = boundedNumber(value, option->min, option->max);
        if (!number)
            return u"%1 must be a number from %2 to %3, not \"%4\""_s.arg(
                key, QString::number(option->min), QString::number(option->max), value);
        *option->value = *number;
    }
    if (!options[0].seen)
        return u"say which universe, e.g. ?universe=1"_s;
    if (!options[1].seen)
        return u"say how many RGB pixels the lights have, e.g. &channels=30"_s;
    const QList<DmxSpan> spans = dmxSpans(target.universe, target.startChannel, target.channels);
    if (spans.isEmpty())
        return u"start %1 leaves no room for an RGB pixel; it can be %2 at most"_s.arg(
            QString::number(target.startChannel), QString::number(DmxSlots - RgbBytes + 1));
    if (spans.last().universe > maxUniverse)
        return u"%1 pixels from universe %2 need universes up to %3, past the last one, %4"_s.arg(
            QString::number(target.channels), QString::number(target.universe),
            QString::number(spans.last().universe), QString::number(maxUniverse));
    return QString();
}

// The host as a URL writes it: an IPv6 address in brackets, with its zone (the interface of a link-local
// one) after "%25", so that the name can be given to --forward again.
QString hostText(const QString &host)
{
    if (!host.contains(u':'))
        return host;
    const qsizetype zone = host.indexOf(u'%');
    if (zone < 0)
        return u'[' + host + u']';
    return u'[' + host.first(zone) + u"%25"_s +
        QString::fromLatin1(QUrl::toPercentEncoding(host.sliced(zone + 1))) + u']';
}

} // namespace

// Every part in one pass: URL text such as a numeric zone ("%2") must never be taken for a placeholder.
QString ForwardTarget::displayName() const
{
    const QString portText = QString::number(port);
    switch (kind) {
    case Kind::Wled:
        return u"%1://%2:%3?leds=%4&timeout=%5"_s.arg(QLatin1StringView(WledScheme), hostText(host), portText,
                                                      QString::number(leds), QString::number(timeoutSeconds));
    case Kind::Ddp:
        return u"%1://%2:%3?leds=%4"_s.arg(QLatin1StringView(DdpScheme), hostText(host), portText,
                                           QString::number(leds));
    case Kind::Mqtt: {
        QStringList options;
        for (const auto &[key, path] :
             { std::pair { MqttsCaFileOption, &caFile }, std::pair { MqttsCertFileOption, &certFile },
               std::pair { MqttsKeyFileOption, &keyFile } }) {
            if (!path->isEmpty())
                options << QLatin1StringView(key) + u'=' + *path;
        }
        return u"%1://%2%3:%4/%5%6"_s.arg(QLatin1StringView(tls ? MqttsScheme : MqttScheme),
                                          user.isEmpty() ? QString() : user + u'@', hostText(host), portText,
                                          topic, options.isEmpty() ? QString() : u'?' + options.join(u'&'));
    }
    case Kind::Hue:
        return u"%1://%2/%3"_s.arg(QLatin1StringView(HueScheme), hostText(host), entertainmentConfiguration);
    case Kind::Sacn:
        // Without a host: multicast, to each universe's group.
        return u"%1://%2?universe=%3&channels=%4&start=%5&priority=%6"_s.arg(
            QLatin1StringView(SacnScheme),
            host.isEmpty() ? (port == SacnDefaultPort ? QString() : u':' + portText)
                           : hostText(host) + u':' + portText,
            QString::number(universe), QString::number(channels), QString::number(startChannel),
            QString::number(priority));
    case Kind::ArtNet:
        return u"%1://%2:%3?universe=%4&channels=%5&start=%6"_s.arg(
            QLatin1StringView(ArtNetScheme), hostText(host), portText, QString::number(universe),
            QString::number(channels), QString::number(startChannel));
    }
    return QString();
}

std::optional<std::chrono::milliseconds> keepAlivePeriod(const ForwardTarget &target)
{
    switch (target.kind) {
    case ForwardTarget::Kind::Wled:
        return std::chrono::milliseconds(std::chrono::seconds(target.timeoutSeconds)) / WledKeepAliveDivisor;
    case ForwardTarget::Kind::Ddp:
        return DdpKeepAlive;
    case ForwardTarget::Kind::Mqtt:
        return std::nullopt;
    case ForwardTarget::Kind::Hue:
        return HueKeepAlive;
    case ForwardTarget::Kind::Sacn:
        return SacnKeepAlive;
    case ForwardTarget::Kind::ArtNet:
        return ArtNetKeepAlive;
    }
    return std::nullopt;
}

namespace {

// A password in the target as given: from the user name's colon to the last "@" of the authority,
// whether or not the rest parses as a URL.
QString passwordIn(const QString &text)
{
    static const QRegularExpression password(uR"(^[^:/?#]+://[^/?#@:]*:([^/?#]*)@)"_s);
    return password.match(text).captured(1);
}

// Refusals go to the terminal and may go to a log, so they never show the password.
QString withoutPassword(QString text, const QString &password)
{
    return password.isEmpty() ? text : text.replace(password, u"***"_s);
}

} // namespace

ForwardTargetParse parseForwardTarget(const QString &text)
{
    const QString secret = passwordIn(text);
    const QString shown = u"\"%1\""_s.arg(withoutPassword(text, secret));
    if (!text.contains(u"://"_s))
        return failure(
            u"%1 is not a target URL; use wled://HOST?leds=N, ddp://HOST?leds=N, mqtt://HOST/TOPIC, "
            "mqtts://HOST/TOPIC, hue://BRIDGE/ENTERTAINMENT-CONFIGURATION-ID, "
            "sacn://[HOST]?universe=U&channels=N "
            "or artnet://HOST?universe=U&channels=N"_s.arg(shown));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return failure(u"%1 is not a valid URL: %2"_s.arg(shown, withoutPassword(url.errorString(), secret)));

    ForwardTarget target;
    const QString scheme = url.scheme();
    if (scheme == QLatin1StringView(WledScheme)) {
        target.kind = ForwardTarget::Kind::Wled;
        target.port = WledDefaultPort;
        target.timeoutSeconds = WledDefaultTimeoutSeconds;
    } else if (scheme == QLatin1StringView(DdpScheme)) {
        target.kind = ForwardTarget::Kind::Ddp;
        target.port = DdpDefaultPort;
    } else if (scheme == QLatin1StringView(MqttScheme)) {
        target.kind = ForwardTarget::Kind::Mqtt;
        target.port = MqttDefaultPort;
    } else if (scheme == QLatin1StringView(MqttsScheme)) {
        target.kind = ForwardTarget::Kind::Mqtt;
        target.tls = true;
        target.port = MqttsDefaultPort;
    } else if (scheme == QLatin1StringView(HueScheme)) {
        target.kind = ForwardTarget::Kind::Hue;
        target.port = HueHttpsPort;
    } else if (scheme == QLatin1StringView(SacnScheme)) {
        target.kind = ForwardTarget::Kind::Sacn;
        target.port = SacnDefaultPort;
        target.priority = SacnDefaultPriority;
    } else if (scheme == QLatin1StringView(ArtNetScheme)) {
        target.kind = ForwardTarget::Kind::ArtNet;
        target.port = ArtNetDefaultPort;
    } else {
        return failure(u"%1: unknown scheme \"%2\"; use wled://, ddp://, mqtt://, mqtts://, hue://, sacn:// "
                       "or artnet://"_s.arg(shown, scheme));
    }

    target.host = url.host(QUrl::FullyDecoded);
    // sACN without a host multicasts.
    if (target.host.isEmpty() && target.kind != ForwardTarget::Kind::Sacn)
        return failure(u"%1 names no host"_s.arg(shown));
    if (url.port() == 0)
        return failure(u"%1: the port must be 1 to 65535"_s.arg(shown));
    if (url.port() > 0)
        target.port = quint16(url.port());
    if (url.hasFragment())
        return failure(u"%1: a target takes no \"#\" part"_s.arg(shown));
    // A link-local address is reached through the interface named after "%25": one that this machine
    // lacks would make every send fail.
    const QString zone = QHostAddress(target.host).scopeId();
    if (!zone.isEmpty() && zoneInterfaceIndex(zone) == 0)
        return failure(
            u"%1: this machine has no network interface \"%2\""_s.arg(shown, withoutPassword(zone, secret)));

    if (target.kind == ForwardTarget::Kind::Mqtt) {
        // The broker's certificate is checked against the host as given, and none can name an address
        // together with its interface.
        if (target.tls && !zone.isEmpty())
            return failure(u"%1: an mqtts:// broker's certificate cannot name an address together with its "
                           "interface; give the broker's name"_s.arg(shown));
        if (url.hasQuery()) {
            if (!target.tls)
                return failure(u"%1: an mqtt:// target takes no \"?\" options"_s.arg(shown));
            if (const QString error = parseTlsOptions(url, target); !error.isEmpty())
                return failure(u"%1: %2"_s.arg(shown, error));
        }
        target.user = url.userName(QUrl::FullyDecoded);
        const QString password = url.password(QUrl::FullyDecoded);
        if (!password.isEmpty()) {
            if (target.user.isEmpty())
                return failure(u"%1: a password needs a user name"_s.arg(shown));
            target.password = password;
        }
        const QString path = url.path(QUrl::FullyDecoded);
        target.topic = path.mid(1);
        if (target.topic.isEmpty())
            return failure(u"%1 names no topic; add /TOPIC after the host"_s.arg(shown));
        if (target.topic.contains(u'+') || target.topic.contains(u'#') || target.topic.contains(QChar(0)))
            return failure(u"%1: a topic to publish to holds no \"+\", \"#\" or NUL"_s.arg(shown));
        if (target.topic.toUtf8().size() > std::numeric_limits<quint16>::max())
            return failure(u"%1: the topic is longer than 65535 bytes"_s.arg(shown));
        return { target, QString() };
    }

    if (!url.userInfo().isEmpty())
        return failure(u"%1: a %2:// target takes no user name or password"_s.arg(shown, scheme));
    if (target.kind == ForwardTarget::Kind::Hue) {
        // The bridge's ports are fixed, and its keys come from the credentials file, never the URL.
        if (url.port() >= 0)
            return failure(u"%1: a hue:// target takes no port; the bridge listens on %2 and %3"_s.arg(
                shown, QString::number(HueHttpsPort), QString::number(HueStreamPort)));
        if (url.hasQuery())
            return failure(u"%1: a hue:// target takes no \"?\" options"_s.arg(shown));
        const QString id = url.path(QUrl::FullyDecoded).mid(1).toLower();
        // The id as CLIP v2 writes it: a UUID, 36 characters with its dashes, no braces.
        if (id.size() != HueConfigurationIdBytes || QUuid::fromString(id).isNull())
            return failure(u"%1: give the entertainment configuration's id after the bridge, 36 characters "
                           "such as 1a8d99cc-967b-44f2-9202-43f976c0fa6b (tintora-listen --hue-pair lists "
                           "them)"_s.arg(shown));
        target.entertainmentConfiguration = id;
        return { target, QString() };
    }
    const QString path = url.path();
    if (!path.isEmpty() && path != u"/"_s)
        return failure(u"%1: a %2:// target has no path; give its options after \"?\""_s.arg(shown, scheme));

    if (target.kind == ForwardTarget::Kind::Sacn || target.kind == ForwardTarget::Kind::ArtNet) {
        if (const QString error = parseDmxOptions(url, target); !error.isEmpty())
            return failure(u"%1: %2"_s.arg(shown, error));
        return { target, QString() };
    }

    bool ledsSeen = false;
    bool timeoutSeen = false;
    const QString query = url.query(QUrl::FullyDecoded);
    const QList<QStringView> items = query.isEmpty() ? QList<QStringView>() : QStringView(query).split(u'&');
    for (const QStringView item : items) {
        const qsizetype equals = item.indexOf(u'=');
        const QStringView key = item.first(equals < 0 ? item.size() : equals);
        const QStringView value = equals < 0 ? QStringView() : item.sliced(equals + 1);
        if (key == u"leds"_s) {
            if (ledsSeen)
                return failure(u"%1: leds is given twice"_s.arg(shown));
            ledsSeen = true;
            const std::optional<int> leds = boundedNumber(value, MinLeds, MaxLeds);
            if (!leds)
                return failure(u"%1: leds must be a number from %2 to %3, not \"%4\""_s.arg(
                    shown, QString::number(MinLeds), QString::number(MaxLeds), value));
            target.leds = *leds;
        } else if (key == u"timeout"_s && target.kind == ForwardTarget::Kind::Wled) {
            if (timeoutSeen)
                return failure(u"%1: timeout is given twice"_s.arg(shown));
            timeoutSeen = true;
            const std::optional<int> timeout =
                boundedNumber(value, WledMinTimeoutSeconds, WledMaxTimeoutSeconds);
            if (!timeout)
                return failure(u"%1: timeout must be a number of seconds from %2 to %3, not \"%4\""_s.arg(
                    shown, QString::number(WledMinTimeoutSeconds), QString::number(WledMaxTimeoutSeconds),
                    value));
            target.timeoutSeconds = *timeout;
        } else {
            return failure(u"%1: unknown option \"%2\" for %3://"_s.arg(shown, key, scheme));
        }
    }
    if (!ledsSeen)
        return failure(u"%1: say how many LEDs the lights have, e.g. ?leds=30"_s.arg(shown));
    return { target, QString() };
}

} // namespace Tintora::Listen
