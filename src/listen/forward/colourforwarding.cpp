// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "colourforwarding.h"

#include "forwardpacer.h"
#include "forwardroute.h"
#include "lightsender.h"

#include <memory>

namespace Tintora::Listen {

// Builds one route per target, in the order of the options, and hands it the sender. Nothing is
// started here; that is left to start().
ColourForwarding::ColourForwarding(const ForwardOptions &options, QObject *parent)
    : QObject(parent)
{
    for (const std::shared_ptr<const ForwardTarget> &target : options.targets) {
        std::unique_ptr<LightSender> sender = target->createSender();
        // The command line lets through only targets this build can serve.
        Q_ASSERT(sender);
        const std::optional<std::chrono::milliseconds> keepAlive = target->keepAlivePeriod();
        // The minimum interval is the same for all targets, while the keep-alive period is the
        // target's own. The conditional converts it to the pacer's time type and reads it only
        // where there is one; otherwise the pacer gets nullopt.
        const ForwardPacer pacer(options.minInterval,
                                 keepAlive ? std::optional<ForwardPacer::Time>(*keepAlive) : std::nullopt);
        m_routes.push_back(std::make_unique<ForwardRoute>(target->displayName(), std::move(sender), pacer));
    }
}

ColourForwarding::~ColourForwarding() = default;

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

// Routes are appended in the constructor and not reordered here, so the summaries come in the
// order of the targets in the options.
std::vector<ForwardTargetSummary> ColourForwarding::summaries() const
{
    std::vector<ForwardTargetSummary> summaries;
    summaries.reserve(m_routes.size());
    for (const auto &route : m_routes)
        summaries.push_back(route->summary());
    return summaries;
}

} // namespace Tintora::Listen
