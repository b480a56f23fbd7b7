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

#include "artnetpacket.h"
#include "ddppacket.h"
#include "dmxlayout.h"
#include "forwardconstants.h"
#include "forwardtarget.h"
#include "sacnpacket.h"
#include "wledpacket.h"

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

bool sameTarget(const ForwardTarget &a, const ForwardTarget &b)
{
    return a.kind == b.kind && a.host == b.host && a.port == b.port && a.leds == b.leds &&
        a.timeoutSeconds == b.timeoutSeconds && a.universe == b.universe && a.channels == b.channels &&
        a.startChannel == b.startChannel && a.priority == b.priority;
}

void checkDmx(const ForwardTarget &target, const ForwardColour &colour)
{
    const bool sacn = target.kind == ForwardTarget::Kind::Sacn;
    const QList<DmxSpan> spans = dmxSpans(target.universe, target.startChannel, target.channels);
    check(!spans.isEmpty() && spans.first().universe >= (sacn ? SacnMinUniverse : ArtNetMinUniverse) &&
              spans.last().universe <= (sacn ? SacnMaxUniverse : ArtNetMaxUniverse),
          "the universes are in the protocol's range");
    check(sacn || target.priority == 0, "only sACN has a priority");
    check(target.priority >= SacnMinPriority && target.priority <= SacnMaxPriority,
          "the priority is in range");
    qsizetype pixels = 0;
    for (const DmxSpan &span : spans) {
        const QByteArray slots = dmxSlots(colour, span);
        check(slots.size() >= RgbBytes && slots.size() <= DmxSlots, "a universe holds 3 to 512 slots");
        const QByteArray packet = sacn ? sacnPacket({ QUuid(), target.priority }, span.universe, 1, 0, slots)
                                       : artDmxPacket(span.universe, 1, slots);
        const qsizetype data = packet.size() - (sacn ? SacnHeaderBytes : ArtNetHeaderBytes);
        check(data >= slots.size() && data <= DmxSlots && (sacn || data % 2 == 0),
              "a packet holds at most 512 slots, Art-Net an even number");
        pixels += span.pixels;
    }
    check(pixels == target.channels, "every pixel is in one universe");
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
    check((!target.host.isEmpty() || target.kind == ForwardTarget::Kind::Sacn) && target.port >= 1,
          "an accepted target has a host (sACN may multicast instead) and a port");
    if (target.kind == ForwardTarget::Kind::Mqtt) {
        check(!target.topic.isEmpty() && !target.topic.contains(u'+') && !target.topic.contains(u'#'),
              "an MQTT topic is there and holds no wildcard");
        check(!target.password || !target.user.isEmpty(), "a password comes with a user");
        check(target.tls ||
                  (target.caFile.isEmpty() && target.certFile.isEmpty() && target.keyFile.isEmpty()),
              "only an mqtts:// target names TLS files");
        check(target.certFile.isEmpty() == target.keyFile.isEmpty(),
              "a client certificate comes with its key");
        return 0;
    }
    if (target.kind == ForwardTarget::Kind::Hue) {
        check(target.entertainmentConfiguration.size() == HueConfigurationIdBytes &&
                  target.entertainmentConfiguration == target.entertainmentConfiguration.toLower(),
              "a Hue configuration id is 36 lower-case characters");
        check(!target.hue, "a Hue target's keys never come from its URL");
        const ForwardTargetParse again = parseForwardTarget(target.displayName());
        check(again.target && again.target->kind == target.kind && again.target->host == target.host &&
                  again.target->entertainmentConfiguration == target.entertainmentConfiguration,
              "a Hue target's name parses back to it");
        return 0;
    }
    const ForwardColour colour { data[0], quint8(size), 0x5a };
    if (target.kind == ForwardTarget::Kind::Sacn || target.kind == ForwardTarget::Kind::ArtNet) {
        const ForwardTargetParse again = parseForwardTarget(target.displayName());
        check(again.target && sameTarget(*again.target, target), "a target's name parses back to it");
        checkDmx(target, colour);
        return 0;
    }
    check(target.leds >= MinLeds && target.leds <= MaxLeds, "the LED count is in range");
    if (target.kind == ForwardTarget::Kind::Wled)
        check(target.timeoutSeconds >= WledMinTimeoutSeconds &&
                  target.timeoutSeconds <= WledMaxTimeoutSeconds,
              "the WLED timeout is in range");

    const ForwardTargetParse again = parseForwardTarget(target.displayName());
    check(again.target && sameTarget(*again.target, target), "a target's name parses back to it");

    qsizetype ledBytes = 0;
    if (target.kind == ForwardTarget::Kind::Wled) {
        for (const QByteArray &packet : wledPackets(colour, target.leds, target.timeoutSeconds)) {
            const qsizetype header =
                packet.at(0) == char(WledProtocolDrgb) ? WledDrgbHeaderBytes : WledDnrgbHeaderBytes;
            check(packet.size() <= WledDrgbHeaderBytes + WledDrgbMaxLeds * RgbBytes,
                  "a WLED packet fits 1472 bytes");
            ledBytes += packet.size() - header;
        }
    } else {
        quint8 sequence = 0;
        for (const QByteArray &packet : ddpPackets(colour, target.leds, sequence)) {
            check(packet.size() <= DdpHeaderBytes + DdpMaxDataBytes,
                  "a DDP packet holds at most 1440 bytes of data");
            ledBytes += packet.size() - DdpHeaderBytes;
        }
    }
    check(ledBytes == qsizetype(target.leds) * RgbBytes, "every LED gets one colour");
    return 0;
}
