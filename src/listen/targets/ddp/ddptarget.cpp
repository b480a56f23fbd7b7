// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ddptarget.h"

#include "ddpconstants.h"
#include "ddppacket.h"
#include "targetname.h"
#include "targeturl.h"
#include "udplightsender.h"

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

namespace {

QString help()
{
    return u"ddp://HOST[:PORT]?leds=N (DDP, port %1)"_s.arg(QString::number(DdpDefaultPort));
}

ForwardTargetParse parse(const TargetUrl &url)
{
    if (const QString refusal = url.userOrPathRefusal(); !refusal.isEmpty())
        return url.refuse(refusal);
    int leds = 0;
    // The row holds a pointer to leds, so the value arrives there through readNumbers and may be
    // used only once no refusal came back.
    NumberOption numbers[] = {
        { u"leds", &leds, DdpMinLeds, DdpMaxLeds, u"a number",
          u"say how many LEDs the lights have, e.g. ?leds=30" },
    };
    if (const QString refusal = url.readNumbers(numbers); !refusal.isEmpty())
        return url.refuse(refusal);
    return { std::make_unique<DdpTarget>(url.host(), url.port(DdpDefaultPort), leds), QString() };
}

} // namespace

const TargetKind DdpTarget::Kind {
    .scheme = DdpScheme,
    .name = "DDP",
    .withoutKeepAlive = nullptr,
    .form = "ddp://HOST?leds=N",
    .hostOptional = false,
    .help = &help,
    .parse = &parse,
};

DdpTarget::DdpTarget(const QString &host, quint16 port, int leds)
    : ForwardTarget(host, port)
    , m_leds(leds)
{ }

QString DdpTarget::displayName() const
{
    // The port is passed on even when it is the default; the LED count is spelled as the URL
    // option is, as in leds=30.
    return TargetName {
        .scheme = DdpScheme,
        .host = host(),
        .port = port(),
        .options = { u"leds="_s + QString::number(m_leds) }
    }.text();
}

std::optional<std::chrono::milliseconds> DdpTarget::keepAlivePeriod() const
{
    return DdpKeepAlive;
}

std::unique_ptr<LightSender> DdpTarget::createSender() const
{
    // ddpPackets advances the captured sequence by reference, so the count runs on from colour to
    // colour: with 1000 LEDs the first colour takes 1 to 3, the next 4 to 6. leds is a copy, so
    // the lambda does not refer to the target.
    return std::make_unique<UdpLightSender>(
        displayName(), host(), port(),
        [leds = m_leds, sequence = quint8(0)](const ForwardColour &colour) mutable {
            return toHost(ddpPackets(colour, leds, sequence));
        });
}

} // namespace Tintora::Listen
