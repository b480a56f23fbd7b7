// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "listenoptions.h"

#include "forwardconstants.h"
#include "forwardtarget.h"
#include "forwardtargets.h"
#include "huecredentials.h"
#include "listenconstants.h"
#include "receiveconstants.h"
#include "targetsettings.h"
#include "wireformat.h"

#include <QtCore/qfile.h>

#include <algorithm>
#include <chrono>
#include <limits>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

namespace {

// `text` in lines of at most `width` characters, broken at spaces.
QString wrapped(const QString &text, qsizetype width)
{
    QString lines;
    qsizetype lineLength = 0;
    for (const QString &word : text.split(u' ')) {
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            lines += u'\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            lines += u' ';
            ++lineLength;
        }
        lines += word;
        lineLength += word.size();
    }
    return lines;
}

} // namespace

ListenCommandLine::ListenCommandLine()
    : m_portOption({ u"p"_s, u"port"_s }, u"Listen on UDP port PORT (default %1)."_s.arg(ReportPort),
                   u"PORT"_s, QString::number(ReportPort))
    , m_multicastOption(u"multicast"_s,
                        u"Also join a multicast group: GROUP, given as the argument, or %1."_s.arg(
                            QLatin1StringView(MulticastGroup)))
    , m_jsonOption(u"json"_s,
                   u"Print one compact JSON object a line instead of text: {time, from, port, red, green, "
                   "blue, tick_start} for a report, {time, from, port, malformed, size, truncated} for a "
                   "malformed datagram, and {summary: {...}} at the end."_s)
    , m_countOption({ u"n"_s, u"count"_s }, u"Stop after N well-formed reports."_s, u"N"_s)
    , m_secondsOption({ u"s"_s, u"seconds"_s }, u"Stop after S seconds (decimals allowed)."_s, u"S"_s)
    , m_forwardOption(u"forward"_s,
                      u"Forward every new colour to TARGET; may be given more than once. TARGET is %1. An "
                      "IPv6 HOST goes in brackets; a link-local one names its network interface after %2, by "
                      "name or index, as in %3."_s.arg(targetForms(), u"%25"_s, linkLocalExample()),
                      u"TARGET"_s)
    , m_minIntervalOption(u"min-interval"_s,
                          u"Send each target at most one update per MS milliseconds (default %1)."_s.arg(
                              DefaultMinInterval.count()),
                          u"MS"_s, QString::number(DefaultMinInterval.count()))
    , m_haDiscoveryOption(u"ha-discovery"_s,
                          u"Also publish a Home Assistant MQTT discovery config for a sensor of each mqtt:// "
                          "target's topic."_s)
    , m_passwordFileOption(
          u"mqtt-password-file"_s,
          u"Read the password of mqtt:// targets that name a user but no password from the "
          "first line of FILE (otherwise from $%1)."_s.arg(QLatin1StringView(MqttPasswordVariable)),
          u"FILE"_s)
    , m_huePairOption(u"hue-pair"_s,
                      u"Pair with the Hue bridge BRIDGE (press its link button when asked), file its keys "
                      "in the credentials file, list its entertainment configurations and exit."_s,
                      u"BRIDGE"_s)
    , m_hueCredentialsOption(
          u"hue-credentials"_s,
          u"Keep the Hue bridges' keys in FILE (otherwise %1)."_s.arg(hueCredentialsDefault()), u"FILE"_s)
    , m_helpOption({ u"h"_s, u"help"_s }, u"Show this help and exit."_s)
    , m_versionOption({ u"v"_s, u"version"_s }, u"Show the version and exit."_s)
{
    // Written with its own line breaks: the parser prints a description as it is.
    m_parser.setApplicationDescription(
        u"Shows the colour reports that Tintora broadcasts: UDP datagrams \"R,G,B\",\n"
        "each channel a decimal number from 0 to 255.\n"
        "\n"
        "Listens on all IPv4 addresses and shares the port with other listeners.\n"
        "Each datagram gives one line: local time with milliseconds, the sender's\n"
        "address and port, and the colour as R,G,B, with a true-colour swatch when\n"
        "COLORTERM is truecolor or 24bit and the output is a terminal.\n"
        "\n"
        "Anything but exactly such a report (signs, spaces, leading zeros, values\n"
        "over 255, a line end, any other byte) is counted as malformed and shown\n"
        "escaped: printable ASCII as it is, \\\\ and \\\" for backslash and quote,\n"
        "\\xNN for every other byte; at most the first %1 bytes.\n"
        "\n"
        "On Ctrl-C, SIGTERM, --count or --seconds it prints a summary: reports\n"
        "received, malformed datagrams, reports per second (over the whole time\n"
        "since the port was bound) and the interval between ticks, median and 99th percentile\n"
        "(nearest rank). A tick is one sample, which the sender writes twice: a\n"
        "report identical to the first of that sender's (address and port) current\n"
        "tick that arrives less than %2 ms after it, as the tick's second report,\n"
        "belongs to the same tick; any other report starts a new tick. Arrival\n"
        "times are the kernel's, taken as each datagram comes in.\n"
        "\n"
        "With --forward, every new colour (not the second copy of a sample) goes\n"
        "on to each target: a colour the target has already is skipped, at most\n"
        "one update per --min-interval goes out (the latest colour waits), and\n"_s.arg(
            QString::number(MaxShownDatagramBytes), QString::number(SameTickWindow.count())) +
        // It names the kinds of target from their table, so it is wrapped here, as wide as the rest.
        wrapped(targetKeepAlives() + u". A target that fails is warned about once until it works again;"_s,
                DescriptionWidth) +
        u"\n"
        "the summary counts, per target, updates sent, repeats skipped and errors.\n"
        "\n"
        "Exit status: 0 after the summary, 1 when the port cannot be bound or\n"
        "--hue-pair did not pair, 2 for a wrong command line (also a --forward\n"
        "target that cannot be used, such as a hue:// bridge not paired)."_s);
    m_parser.addOptions({ m_portOption, m_multicastOption, m_jsonOption, m_countOption, m_secondsOption,
                          m_forwardOption, m_minIntervalOption, m_haDiscoveryOption, m_passwordFileOption,
                          m_huePairOption, m_hueCredentialsOption, m_helpOption, m_versionOption });
    m_parser.addPositionalArgument(u"group"_s, u"With --multicast: the group to join."_s, u"[GROUP]"_s);
}

ListenCommandLine::Outcome ListenCommandLine::fail(const QString &error)
{
    m_error = error;
    return Outcome::Error;
}

ListenCommandLine::Outcome ListenCommandLine::parse(const QStringList &arguments)
{
    m_options = {};
    m_error.clear();
    if (!m_parser.parse(arguments))
        return fail(m_parser.errorText());
    if (m_parser.isSet(m_helpOption))
        return Outcome::Help;
    if (m_parser.isSet(m_versionOption))
        return Outcome::Version;

    bool ok = false;
    const uint port = m_parser.value(m_portOption).toUInt(&ok);
    if (!ok || port == 0 || port > std::numeric_limits<quint16>::max())
        return fail(u"--port needs a number from 1 to 65535, not \"%1\""_s.arg(m_parser.value(m_portOption)));
    m_options.receive.port = quint16(port);

    const QStringList positional = m_parser.positionalArguments();
    if (positional.size() > 1)
        return fail(u"too many arguments: %1"_s.arg(positional.join(u' ')));
    if (m_parser.isSet(m_multicastOption)) {
        const QHostAddress group(positional.isEmpty() ? QString::fromLatin1(MulticastGroup)
                                                      : positional.constFirst());
        if (group.protocol() != QAbstractSocket::IPv4Protocol || !group.isMulticast())
            return fail(u"\"%1\" is not an IPv4 multicast group"_s.arg(positional.value(0)));
        m_options.receive.multicastGroup = group;
    } else if (!positional.isEmpty()) {
        return fail(u"unexpected argument \"%1\"; a group is only taken after --multicast"_s.arg(
            positional.constFirst()));
    }

    m_options.receive.json = m_parser.isSet(m_jsonOption);

    if (m_parser.isSet(m_countOption)) {
        const qint64 count = m_parser.value(m_countOption).toLongLong(&ok);
        if (!ok || count < 1)
            return fail(u"--count needs a whole number of at least 1, not \"%1\""_s.arg(
                m_parser.value(m_countOption)));
        m_options.receive.count = count;
    }
    if (m_parser.isSet(m_secondsOption)) {
        const double seconds = m_parser.value(m_secondsOption).toDouble(&ok);
        // QTimer counts in int milliseconds: about 24 days at most.
        const double maxSeconds =
            std::chrono::duration<double>(std::chrono::milliseconds(std::numeric_limits<int>::max())).count();
        if (!ok || !(seconds > 0) || seconds > maxSeconds)
            return fail(u"--seconds needs a number of seconds above 0, not \"%1\""_s.arg(
                m_parser.value(m_secondsOption)));
        m_options.receive.seconds = seconds;
    }
    return parseForwarding();
}

ListenCommandLine::Outcome ListenCommandLine::parseForwarding()
{
    ForwardOptions &forward = m_options.forward;
    bool ok = false;
    const int minInterval = m_parser.value(m_minIntervalOption).toInt(&ok);
    if (!ok || minInterval < 0 || minInterval > MaxMinInterval.count())
        return fail(u"--min-interval needs a number of milliseconds from 0 to %1, not \"%2\""_s.arg(
            QString::number(MaxMinInterval.count()), m_parser.value(m_minIntervalOption)));
    forward.minInterval = std::chrono::milliseconds(minInterval);
    TargetSettings settings;
    settings.haDiscovery = m_parser.isSet(m_haDiscoveryOption);
    m_options.hueCredentialsPath = hueCredentialsPath(m_parser.value(m_hueCredentialsOption));
    settings.hueCredentialsPath = m_options.hueCredentialsPath;
    if (m_parser.isSet(m_huePairOption)) {
        m_options.huePairBridge = hueBridgeKey(m_parser.value(m_huePairOption));
        if (m_options.huePairBridge.isEmpty())
            return fail(u"--hue-pair needs the bridge's name or address, not \"%1\""_s.arg(
                m_parser.value(m_huePairOption)));
    }

    if (m_parser.isSet(m_passwordFileOption)) {
        const QString path = m_parser.value(m_passwordFileOption);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(u"cannot read the password file \"%1\": %2"_s.arg(path, file.errorString()));
        QByteArray password = file.readLine();
        while (password.endsWith('\n') || password.endsWith('\r'))
            password.chop(1);
        settings.mqttPassword = QString::fromUtf8(password);
    } else if (qEnvironmentVariableIsSet(MqttPasswordVariable)) {
        settings.mqttPassword = qEnvironmentVariable(MqttPasswordVariable);
    }

    for (const QString &text : m_parser.values(m_forwardOption)) {
        ForwardTargetParse parsed = parseForwardTarget(text);
        if (!parsed.target)
            return fail(parsed.error);
        ForwardTarget &target = *parsed.target;
        if (const QString error = target.complete(settings); !error.isEmpty())
            return fail(u"%1: %2"_s.arg(target.displayName(), error));
        if (const std::optional<std::chrono::milliseconds> keepAlive = target.keepAlivePeriod();
            keepAlive && forward.minInterval >= *keepAlive) {
            return fail(
                u"--min-interval %1 leaves no room to refresh %2 every %3 ms before its lights time out"_s
                    .arg(QString::number(forward.minInterval.count()), target.displayName(),
                         QString::number(keepAlive->count())));
        }
        forward.targets.push_back(std::move(parsed.target));
    }
    if (settings.haDiscovery &&
        std::none_of(forward.targets.cbegin(), forward.targets.cend(),
                     [](const std::shared_ptr<const ForwardTarget> &t) { return publishesToMqtt(*t); }))
        return fail(u"--ha-discovery needs an mqtt:// target"_s);
    return Outcome::Run;
}

} // namespace Tintora::Listen
