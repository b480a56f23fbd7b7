// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "intervalreservoir.h"
#include "receiveconstants.h"
#include "reportcolour.h"

#include <QtCore/qhash.h>
#include <QtCore/qstring.h>

#include <chrono>

namespace Tintora::Listen {

// Groups reports into ticks and collects the intervals between the starts of consecutive ticks.
//
// A sender writes each sample twice back to back, so one tick brings at most two identical reports.
// The rule: a report belongs to its sender's current tick when that tick has only its first report
// so far, carries the same colour, and arrived less than `window` before this one; otherwise it starts
// a new tick. Senders are told apart by address and port, each with its own ticks. The count of two
// keeps a sender's ticks apart when a late tick follows the previous one closely, as on a busy machine.
//
// What comes from the network cannot make it grow: a sender that has started no tick for `forgetAfter`
// is forgotten (its next report starts a tick, and the silence is no interval) and leaves the table at
// the next sweep, within twice that; at most `maxSenders` are followed at once, and while that many
// are, a report from any other starts a tick and is not followed; the intervals go into a reservoir of
// `sampleSize` (every one of them up to that many, so the summary is exact until then).
class TickTracker
{
public:
    explicit TickTracker(std::chrono::nanoseconds window, qsizetype maxSenders = MaxTrackedSenders,
                         std::chrono::nanoseconds forgetAfter = SenderForgetAfter,
                         qsizetype sampleSize = TickIntervalSampleSize);

    // Returns true when the report starts a new tick. Arrival times come from one monotonic clock.
    bool addReport(const QString &sender, const ReportColour &colour, std::chrono::nanoseconds arrival);

    qsizetype tickCount() const { return m_tickCount; }
    // Milliseconds between consecutive tick starts of the same sender: all of them in arrival order, or a
    // sample once there are more than the reservoir holds.
    const IntervalReservoir &intervalsMs() const { return m_intervalsMs; }
    // Senders followed now.
    qsizetype senderCount() const { return m_senders.size(); }
    // Reports from senders that were not followed because maxSenders already were.
    qsizetype unfollowedReports() const { return m_unfollowedReports; }

private:
    struct SenderState
    {
        ReportColour tickColour;
        std::chrono::nanoseconds tickStart {};
        bool tickComplete = false;
    };

    void forgetQuietSenders(std::chrono::nanoseconds now);

    std::chrono::nanoseconds m_window;
    qsizetype m_maxSenders;
    std::chrono::nanoseconds m_forgetAfter;
    QHash<QString, SenderState> m_senders;
    std::chrono::nanoseconds m_lastSweep {};
    qsizetype m_tickCount = 0;
    qsizetype m_unfollowedReports = 0;
    IntervalReservoir m_intervalsMs;
};

} // namespace Tintora::Listen
