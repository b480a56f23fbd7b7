#pragma once

#include "reportcolour.h"

#include <QtCore/qhash.h>
#include <QtCore/qstring.h>

#include <chrono>
#include <vector>

namespace Tintora::Listen {

// Groups reports into ticks and collects the intervals between the starts of consecutive ticks.
//
// A sender writes each sample twice back to back, so one tick brings at most two identical reports.
// The rule: a report belongs to its sender's current tick when that tick has only its first report
// so far, carries the same colour, and arrived less than `window` before this one; otherwise it starts
// a new tick. Senders are told apart by address and port, each with its own ticks. The count of two
// keeps a sender's ticks apart when a late tick follows the previous one closely, as on a busy machine.
class TickTracker
{
public:
    explicit TickTracker(std::chrono::nanoseconds window);

    // Returns true when the report starts a new tick. Arrival times come from one monotonic clock.
    bool addReport(const QString &sender, const ReportColour &colour, std::chrono::nanoseconds arrival);

    qsizetype tickCount() const { return m_tickCount; }
    // Milliseconds between consecutive tick starts of the same sender, in arrival order.
    const std::vector<double> &intervalsMs() const { return m_intervalsMs; }

private:
    struct SenderState
    {
        ReportColour tickColour;
        std::chrono::nanoseconds tickStart {};
        bool tickComplete = false;
    };

    std::chrono::nanoseconds m_window;
    QHash<QString, SenderState> m_senders;
    qsizetype m_tickCount = 0;
    std::vector<double> m_intervalsMs;
};

} // namespace Tintora::Listen
