#include "ticktracker.h"

namespace Tintora::Listen {

TickTracker::TickTracker(std::chrono::nanoseconds window)
    : m_window(window)
{ }

bool TickTracker::addReport(const QString &sender, const ReportColour &colour,
                            std::chrono::nanoseconds arrival)
{
    const auto known = m_senders.find(sender);
    if (known == m_senders.end()) {
        m_senders.insert(sender, SenderState { colour, arrival, false });
        ++m_tickCount;
        return true;
    }
    SenderState &state = known.value();
    if (!state.tickComplete && colour == state.tickColour && arrival - state.tickStart < m_window) {
        state.tickComplete = true;
        return false;
    }
    m_intervalsMs.push_back(std::chrono::duration<double, std::milli>(arrival - state.tickStart).count());
    state = SenderState { colour, arrival, false };
    ++m_tickCount;
    return true;
}

} // namespace Tintora::Listen
