// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "intervalstatistics.h"

#include <QtCore/qglobal.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Tintora::Listen {

namespace {

// Sorts a copy, since the span only views the caller's values and a reservoir's sample has to stay
// in its own order.
std::vector<double> sorted(std::span<const double> values)
{
    std::vector<double> copy(values.begin(), values.end());
    std::sort(copy.begin(), copy.end());
    return copy;
}

} // namespace

double median(std::span<const double> values)
{
    Q_ASSERT(!values.empty());
    const std::vector<double> ordered = sorted(values);
    const std::size_t middle = ordered.size() / 2;
    if (ordered.size() % 2 == 1)
        return ordered[middle];
    // With the values 1, 2, 4 and 10, middle is 2, so the result is (2 + 4) / 2 = 3.
    return (ordered[middle - 1] + ordered[middle]) / 2;
}

double nearestRankPercentile(std::span<const double> values, double p)
{
    Q_ASSERT(!values.empty());
    Q_ASSERT(p > 0 && p <= 100);
    const std::vector<double> ordered = sorted(values);
    const auto n = double(ordered.size());
    // p * n first: for whole p and n the product is exact, so the rank is not nudged up by rounding.
    const auto rank = std::size_t(std::ceil(p * n / 100));
    // Ranks count from one, hence the - 1; the clamp keeps the index inside the vector whatever
    // rounding does. With p = 99, 200 values give rank 198, while 10 values give 9.9, rounded up
    // to rank 10, the largest.
    return ordered[std::clamp<std::size_t>(rank, 1, ordered.size()) - 1];
}

std::optional<IntervalSummary> summariseIntervals(std::span<const double> intervals, double p)
{
    if (intervals.empty())
        return std::nullopt;
    return IntervalSummary { qsizetype(intervals.size()), median(intervals),
                             nearestRankPercentile(intervals, p) };
}

std::optional<IntervalSummary> summariseIntervals(const IntervalReservoir &intervals, double p)
{
    std::optional<IntervalSummary> summary = summariseIntervals(intervals.sample(), p);
    // The median and percentile come from the kept sample, but the count covers the intervals that
    // were dropped too.
    if (summary)
        summary->count = intervals.count();
    return summary;
}

} // namespace Tintora::Listen
