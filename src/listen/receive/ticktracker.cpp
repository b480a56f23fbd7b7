// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ticktracker.h"

namespace Tintora::Listen {

TickTracker::TickTracker(std::chrono::nanoseconds window, qsizetype maxSenders,
                         std::chrono::nanoseconds forgetAfter, qsizetype sampleSize)
    : m_window(window)
    , m_maxSenders(maxSenders)
    , m_forgetAfter(forgetAfter)
    , m_intervalsMs(sampleSize)
{
    Q_ASSERT(forgetAfter > window);
}

bool TickTracker::addReport(const QString &sender, const ReportColour &colour,
                            std::chrono::nanoseconds arrival)
{
    // Once per forgetAfter at most, so that a flood of senders costs one pass over the table now and
    // then, not one per report.
    if (arrival - m_lastSweep >= m_forgetAfter)
        forgetQuietSenders(arrival);
    const auto known = m_senders.find(sender);
    if (known == m_senders.end()) {
        if (m_senders.size() >= m_maxSenders)
            ++m_unfollowedReports;
        else
            m_senders.insert(sender, SenderState { colour, arrival, false });
        ++m_tickCount;
        return true;
    }
    SenderState &state = known.value();
    const std::chrono::nanoseconds sinceTickStart = arrival - state.tickStart;
    if (!state.tickComplete && colour == state.tickColour && sinceTickStart < m_window) {
        state.tickComplete = true;
        return false;
    }
    // Judged here too, not only by the sweep, so that what counts does not hang on when it last ran.
    if (sinceTickStart < m_forgetAfter)
        m_intervalsMs.add(std::chrono::duration<double, std::milli>(sinceTickStart).count());
    state = SenderState { colour, arrival, false };
    ++m_tickCount;
    return true;
}

void TickTracker::forgetQuietSenders(std::chrono::nanoseconds now)
{
    m_lastSweep = now;
    m_senders.removeIf([this, now](const QHash<QString, SenderState>::iterator &entry) {
        return now - entry.value().tickStart >= m_forgetAfter;
    });
}

} // namespace Tintora::Listen
