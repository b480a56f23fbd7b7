#pragma once

#include "intervalstatistics.h"

#include <QtCore/qglobal.h>

#include <optional>

namespace Tintora::Listen {

// What tintora-listen tells when it stops.
struct ListenSummary
{
    qsizetype reports = 0;
    qsizetype malformed = 0;
    // Reports divided by the time from the first report to the end; nullopt before any report.
    std::optional<double> reportsPerSecond;
    qsizetype ticks = 0;
    // Intervals between tick starts in milliseconds; nullopt with fewer than two ticks of one sender.
    std::optional<IntervalSummary> tickIntervalMs;
};

} // namespace Tintora::Listen
