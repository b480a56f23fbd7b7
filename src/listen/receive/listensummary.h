// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardsummary.h"
#include "intervalstatistics.h"

#include <QtCore/qglobal.h>

#include <optional>
#include <vector>

namespace Tintora::Listen {

// What tintora-listen tells when it stops.
struct ListenSummary
{
    qsizetype reports = 0;
    qsizetype malformed = 0;
    // From the moment the port was bound to the end.
    double listeningSeconds = 0;
    qsizetype ticks = 0;
    // Intervals between tick starts in milliseconds; nullopt with fewer than two ticks of one sender.
    std::optional<IntervalSummary> tickIntervalMs;
    // One entry per --forward target, in the order given.
    std::vector<ForwardTargetSummary> forwards {};

    // Over the whole listening time; nullopt when no time has passed.
    std::optional<double> reportsPerSecond() const
    {
        if (!(listeningSeconds > 0))
            return std::nullopt;
        return double(reports) / listeningSeconds;
    }
};

} // namespace Tintora::Listen
