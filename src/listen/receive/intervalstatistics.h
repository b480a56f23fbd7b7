// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "intervalreservoir.h"

#include <QtCore/qglobal.h>

#include <optional>
#include <span>

namespace Tintora::Listen {

// Median and one upper percentile of a set of intervals, in whatever unit they were given.
struct IntervalSummary
{
    qsizetype count = 0;
    double median = 0;
    double percentile = 0;
};

// The middle value; with an even count, the mean of the two middle values. Needs at least one value.
double median(std::span<const double> values);

// Nearest-rank percentile: the smallest value with at least p % of all values at or below it, that is
// the value of rank ceil(p / 100 * n) in ascending order. Needs at least one value; p in (0, 100].
double nearestRankPercentile(std::span<const double> values, double p);

// nullopt when there is no interval at all.
std::optional<IntervalSummary> summariseIntervals(std::span<const double> intervals, double p);
// The same from the reservoir's sample, counting every interval it was given: while it holds them all,
// exactly the figures of those intervals.
std::optional<IntervalSummary> summariseIntervals(const IntervalReservoir &intervals, double p);

} // namespace Tintora::Listen
