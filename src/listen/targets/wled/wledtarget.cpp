// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "wledtarget.h"

#include "targetname.h"
#include "targeturl.h"
#include "udplightsender.h"
#include "wledconstants.h"
#include "wledpacket.h"

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

namespace {

QString help()
{
    return u"wled://HOST[:PORT]?leds=N[&timeout=S] (WLED UDP realtime, port %1, timeout %2 s)"_s.arg(
        QString::number(WledDefaultPort), QString::number(WledDefaultTimeoutSeconds));
}

ForwardTargetParse parse(const TargetUrl &url)
{
    if (const QString refusal = url.userOrPathRefusal(); !refusal.isEmpty())
        return url.refuse(refusal);
    // The LED count has no default: 0 is below the allowed minimum, and its entry below carries a
    // hint for the user. The timeout may be left out and then stays at 2 seconds.
    int leds = 0;
    int timeout = WledDefaultTimeoutSeconds;
    NumberOption numbers[] = {
        { u"leds", &leds, WledMinLeds, WledMaxLeds, u"a number",
          u"say how many LEDs the lights have, e.g. ?leds=30" },
        { u"timeout", &timeout, WledMinTimeoutSeconds, WledMaxTimeoutSeconds, u"a number of seconds" },
    };
    if (const QString refusal = url.readNumbers(numbers); !refusal.isEmpty())
        return url.refuse(refusal);
    return { std::make_unique<WledTarget>(url.host(), url.port(WledDefaultPort), leds, timeout), QString() };
}

} // namespace

const TargetKind WledTarget::Kind {
    .scheme = WledScheme,
    .name = "WLED",
    .withoutKeepAlive = nullptr,
    .form = "wled://HOST?leds=N",
    .hostOptional = false,
    .help = &help,
    .parse = &parse,
};

WledTarget::WledTarget(const QString &host, quint16 port, int leds, int timeoutSeconds)
    : ForwardTarget(host, port)
    , m_leds(leds)
    , m_timeoutSeconds(timeoutSeconds)
{ }

QString WledTarget::displayName() const
{
    // The timeout is listed even when it is the default.
    return TargetName {
        .scheme = WledScheme,
        .host = host(),
        .port = port(),
        .options = { u"leds="_s + QString::number(m_leds), u"timeout="_s + QString::number(m_timeoutSeconds) }
    }.text();
}

std::optional<std::chrono::milliseconds> WledTarget::keepAlivePeriod() const
{
    // Converted to milliseconds before the division, which would otherwise round down: a timeout
    // of 1 s gives 500 ms, where whole seconds would give 0.
    return std::chrono::milliseconds(std::chrono::seconds(m_timeoutSeconds)) / WledKeepAliveDivisor;
}

std::unique_ptr<LightSender> WledTarget::createSender() const
{
    // The callback copies both numbers instead of holding this target, so it stays valid after the
    // target is gone. No callback for the end is passed: WLED returns to its own effect once the
    // timeout has run out.
    return std::make_unique<UdpLightSender>(
        displayName(), host(), port(),
        [leds = m_leds, timeout = m_timeoutSeconds](const ForwardColour &colour) {
            return toHost(wledPackets(colour, leds, timeout));
        });
}

} // namespace Tintora::Listen
