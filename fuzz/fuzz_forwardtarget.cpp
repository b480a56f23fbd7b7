// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target for tintora-listen's --forward URL parser and the packets built from what it accepts.
// Besides crashes and sanitizer faults it stops on a broken invariant:
// - an accepted target lies within the documented ranges: a host, a port of 1 to 65535, 1 to 65535 LEDs
//   and a timeout of 1 to 255 s for WLED, a topic without wildcards for MQTT, a 36-character lower-case
//   entertainment configuration and no keys for Hue;
// - a refused one comes with a message;
// - a WLED or DDP target's own name parses back to the same target;
// - its packets stay within the protocols' sizes and give every LED exactly one colour;
// - an sACN or Art-Net target's universes stay within the protocol's range, its name parses back to it,
//   and its packets hold at most 512 slots (Art-Net an even number) with every pixel in one of them.

#include "artnetconstants.h"
#include "artnetpacket.h"
#include "artnettarget.h"
#include "ddpconstants.h"
#include "ddppacket.h"
#include "ddptarget.h"
#include "dmxconstants.h"
#include "dmxlayout.h"
#include "forwardconstants.h"
#include "forwardtargets.h"
#include "hueconstants.h"
#include "huetarget.h"
#include "mqtttarget.h"
#include "sacnconstants.h"
#include "sacnpacket.h"
#include "sacntarget.h"
#include "wledconstants.h"
#include "wledpacket.h"
#include "wledtarget.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Tintora::Listen;

namespace {

void check(bool condition, const char *invariant)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", invariant);
        std::abort();
    }
}

// The same target twice, field by field: a name that left one out would still parse back.
bool sameTarget(const ForwardTarget &a, const ForwardTarget &b)
{
    if (a.host() != b.host() || a.port() != b.port())
        return false;
    if (const auto *wled = dynamic_cast<const WledTarget *>(&a)) {
        const auto *other = dynamic_cast<const WledTarget *>(&b);
        return other && wled->leds() == other->leds() && wled->timeoutSeconds() == other->timeoutSeconds();
    }
    if (const auto *ddp = dynamic_cast<const DdpTarget *>(&a)) {
        const auto *other = dynamic_cast<const DdpTarget *>(&b);
        return other && ddp->leds() == other->leds();
    }
    const auto samePatch = [](const DmxPatch &x, const DmxPatch &y) {
        return x.universe == y.universe && x.channels == y.channels && x.startChannel == y.startChannel;
    };
    if (const auto *sacn = dynamic_cast<const SacnTarget *>(&a)) {
        const auto *other = dynamic_cast<const SacnTarget *>(&b);
        return other && samePatch(sacn->patch(), other->patch()) && sacn->priority() == other->priority();
    }
    if (const auto *artnet = dynamic_cast<const ArtNetTarget *>(&a)) {
        const auto *other = dynamic_cast<const ArtNetTarget *>(&b);
        return other && samePatch(artnet->patch(), other->patch());
    }
    return false;
}

void checkDmx(const DmxPatch &patch, int minUniverse, int maxUniverse, std::optional<int> priority,
              const ForwardColour &colour)
{
    const bool sacn = priority.has_value();
    const QList<DmxSpan> spans = dmxSpans(patch.universe, patch.startChannel, patch.channels);
    check(!spans.isEmpty() && spans.first().universe >= minUniverse && spans.last().universe <= maxUniverse,
          "the universes are in the protocol's range");
    check(!sacn || (*priority >= SacnMinPriority && *priority <= SacnMaxPriority),
          "the priority is in range");
    qsizetype pixels = 0;
    for (const DmxSpan &span : spans) {
        const QByteArray slots = dmxSlots(colour, span);
        check(slots.size() >= RgbBytes && slots.size() <= DmxSlots, "a universe holds 3 to 512 slots");
        const QByteArray packet = sacn ? sacnPacket({ QUuid(), *priority }, span.universe, 1, 0, slots)
                                       : artDmxPacket(span.universe, 1, slots);
        const qsizetype data = packet.size() - (sacn ? SacnHeaderBytes : ArtNetHeaderBytes);
        check(data >= slots.size() && data <= DmxSlots && (sacn || data % 2 == 0),
              "a packet holds at most 512 slots, Art-Net an even number");
        pixels += span.pixels;
    }
    check(pixels == patch.channels, "every pixel is in one universe");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const ForwardTargetParse parsed = parseForwardTarget(text);
    if (!parsed.target) {
        check(!parsed.error.isEmpty(), "a refused target comes with a message");
        return 0;
    }
    const ForwardTarget &target = *parsed.target;
    check((!target.host().isEmpty() || dynamic_cast<const SacnTarget *>(&target)) && target.port() >= 1,
          "an accepted target has a host (sACN may multicast instead) and a port");
    if (const auto *mqtt = dynamic_cast<const MqttTarget *>(&target)) {
        check(!mqtt->topic().isEmpty() && !mqtt->topic().contains(u'+') && !mqtt->topic().contains(u'#'),
              "an MQTT topic is there and holds no wildcard");
        check(!mqtt->password() || !mqtt->user().isEmpty(), "a password comes with a user");
        check(mqtt->tls() ||
                  (mqtt->caFile().isEmpty() && mqtt->certFile().isEmpty() && mqtt->keyFile().isEmpty()),
              "only an mqtts:// target names TLS files");
        check(mqtt->certFile().isEmpty() == mqtt->keyFile().isEmpty(),
              "a client certificate comes with its key");
        return 0;
    }
    if (const auto *hue = dynamic_cast<const HueTarget *>(&target)) {
        check(hue->entertainmentConfiguration().size() == HueConfigurationIdBytes &&
                  hue->entertainmentConfiguration() == hue->entertainmentConfiguration().toLower(),
              "a Hue configuration id is 36 lower-case characters");
        check(!hue->credentials(), "a Hue target's keys never come from its URL");
        const ForwardTargetParse again = parseForwardTarget(hue->displayName());
        const auto *parsedAgain = dynamic_cast<const HueTarget *>(again.target.get());
        check(parsedAgain && parsedAgain->host() == hue->host() &&
                  parsedAgain->entertainmentConfiguration() == hue->entertainmentConfiguration(),
              "a Hue target's name parses back to it");
        return 0;
    }
    const ForwardColour colour { data[0], quint8(size), 0x5a };
    const ForwardTargetParse again = parseForwardTarget(target.displayName());
    check(again.target && sameTarget(*again.target, target), "a target's name parses back to it");
    if (const auto *sacn = dynamic_cast<const SacnTarget *>(&target)) {
        checkDmx(sacn->patch(), SacnMinUniverse, SacnMaxUniverse, sacn->priority(), colour);
        return 0;
    }
    if (const auto *artnet = dynamic_cast<const ArtNetTarget *>(&target)) {
        checkDmx(artnet->patch(), ArtNetMinUniverse, ArtNetMaxUniverse, std::nullopt, colour);
        return 0;
    }

    qsizetype ledBytes = 0;
    int leds = 0;
    if (const auto *wled = dynamic_cast<const WledTarget *>(&target)) {
        leds = wled->leds();
        check(leds >= WledMinLeds && leds <= WledMaxLeds, "the LED count is in range");
        check(wled->timeoutSeconds() >= WledMinTimeoutSeconds &&
                  wled->timeoutSeconds() <= WledMaxTimeoutSeconds,
              "the WLED timeout is in range");
        for (const QByteArray &packet : wledPackets(colour, leds, wled->timeoutSeconds())) {
            const qsizetype header =
                packet.at(0) == char(WledProtocolDrgb) ? WledDrgbHeaderBytes : WledDnrgbHeaderBytes;
            check(packet.size() <= WledDrgbHeaderBytes + WledDrgbMaxLeds * RgbBytes,
                  "a WLED packet fits 1472 bytes");
            ledBytes += packet.size() - header;
        }
    } else {
        const auto *ddp = dynamic_cast<const DdpTarget *>(&target);
        check(ddp, "an accepted target is of a known kind");
        leds = ddp->leds();
        check(leds >= DdpMinLeds && leds <= DdpMaxLeds, "the LED count is in range");
        quint8 sequence = 0;
        for (const QByteArray &packet : ddpPackets(colour, leds, sequence)) {
            check(packet.size() <= DdpHeaderBytes + DdpMaxDataBytes,
                  "a DDP packet holds at most 1440 bytes of data");
            ledBytes += packet.size() - DdpHeaderBytes;
        }
    }
    check(ledBytes == qsizetype(leds) * RgbBytes, "every LED gets one colour");
    return 0;
}
