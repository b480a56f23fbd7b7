#include "colourforwarding.h"

#include "artnetstream.h"
#include "ddppacket.h"
#include "dmxlayout.h"
#include "huelightsender.h"
#include "mqttbackend.h"
#include "sacnpacket.h"
#include "sacnstream.h"
#include "udplightsender.h"
#include "wledpacket.h"

#include <QtCore/quuid.h>

#include <memory>

namespace Tintora::Listen {

namespace {

// Each universe's packet to the target's host, or, for an sACN target without one, to the universe's group.
QList<UdpDatagram> dmxDatagrams(const QList<DmxDatagram> &frames, bool multicast)
{
    QList<UdpDatagram> datagrams;
    datagrams.reserve(frames.size());
    for (const DmxDatagram &frame : frames)
        datagrams.append({ frame.bytes, multicast ? sacnMulticastGroup(frame.universe) : QHostAddress() });
    return datagrams;
}

std::unique_ptr<LightSender> createSender(const ForwardTarget &target, const ForwardOptions &options)
{
    const QString name = target.displayName();
    switch (target.kind) {
    case ForwardTarget::Kind::Wled:
        return std::make_unique<UdpLightSender>(
            name, target.host, target.port,
            [leds = target.leds, timeout = target.timeoutSeconds](const ForwardColour &colour) {
                return toHost(wledPackets(colour, leds, timeout));
            });
    case ForwardTarget::Kind::Ddp:
        return std::make_unique<UdpLightSender>(
            name, target.host, target.port,
            [leds = target.leds, sequence = quint8(0)](const ForwardColour &colour) mutable {
                return toHost(ddpPackets(colour, leds, sequence));
            });
    case ForwardTarget::Kind::Mqtt:
        return createMqttSender(target, options.haDiscovery);
    case ForwardTarget::Kind::Hue:
        return std::make_unique<HueLightSender>(target);
    case ForwardTarget::Kind::Sacn: {
        // A fresh component identifier each run: receivers see a new source after a restart.
        const auto stream =
            std::make_shared<SacnStream>(SacnSource { QUuid::createUuid(), target.priority },
                                         dmxSpans(target.universe, target.startChannel, target.channels));
        const bool multicast = target.host.isEmpty();
        return std::make_unique<UdpLightSender>(
            name, target.host, target.port,
            [stream, multicast](const ForwardColour &colour) {
                return dmxDatagrams(stream->frames(colour), multicast);
            },
            [stream, multicast] { return dmxDatagrams(stream->termination(), multicast); });
    }
    case ForwardTarget::Kind::ArtNet:
        return std::make_unique<UdpLightSender>(
            name, target.host, target.port,
            [stream = ArtNetStream(dmxSpans(target.universe, target.startChannel, target.channels))](
                const ForwardColour &colour) mutable { return dmxDatagrams(stream.frames(colour), false); });
    }
    return nullptr;
}

} // namespace

ColourForwarding::ColourForwarding(const ForwardOptions &options, QObject *parent)
    : QObject(parent)
{
    for (const ForwardTarget &target : options.targets) {
        std::unique_ptr<LightSender> sender = createSender(target, options);
        // The command line lets through only targets this build can serve.
        Q_ASSERT(sender);
        const std::optional<std::chrono::milliseconds> keepAlive = keepAlivePeriod(target);
        const ForwardPacer pacer(options.minInterval,
                                 keepAlive ? std::optional<ForwardPacer::Time>(*keepAlive) : std::nullopt);
        m_routes.push_back(std::make_unique<ForwardRoute>(target.displayName(), std::move(sender), pacer));
    }
}

void ColourForwarding::start()
{
    for (const auto &route : m_routes)
        route->start();
}

void ColourForwarding::forward(const ForwardColour &colour)
{
    for (const auto &route : m_routes)
        route->offer(colour);
}

std::vector<ForwardTargetSummary> ColourForwarding::summaries() const
{
    std::vector<ForwardTargetSummary> summaries;
    summaries.reserve(m_routes.size());
    for (const auto &route : m_routes)
        summaries.push_back(route->summary());
    return summaries;
}

} // namespace Tintora::Listen
