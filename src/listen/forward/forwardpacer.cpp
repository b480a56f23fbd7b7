// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forwardpacer.h"

namespace Tintora::Listen {

ForwardPacer::ForwardPacer(Time minInterval, std::optional<Time> keepAlive)
    : m_minInterval(minInterval)
    , m_keepAlive(keepAlive)
{ }

ForwardPacer::Offer ForwardPacer::offer(const ForwardColour &colour, Time now)
{
    if (m_held) {
        if (colour == *m_held)
            return { Action::Repeat };
        // Back to what the target shows: the held change is void.
        if (colour == m_current) {
            m_held.reset();
            return { Action::Repeat, true };
        }
        m_held = colour;
        return { Action::Held, true };
    }
    // After a failed update m_current is empty and equals no colour, so the same colour is tried
    // again.
    if (colour == m_current)
        return { Action::Repeat };
    if (!m_lastUpdate || now - *m_lastUpdate >= m_minInterval)
        return { Action::Send };
    // With a 100 ms interval and an update at 0 ms, a colour offered at 40 ms is held until 100
    // ms.
    m_held = colour;
    return { Action::Held };
}

std::optional<ForwardPacer::Time> ForwardPacer::nextDue() const
{
    // m_lastUpdate is set whenever a colour is held: offer() holds one only after an update, and
    // nothing clears it.
    if (m_held)
        return *m_lastUpdate + m_minInterval;
    if (m_keepAlive && m_current && m_lastUpdate)
        return *m_lastUpdate + *m_keepAlive;
    return std::nullopt;
}

std::optional<ForwardPacer::Due> ForwardPacer::takeDue(Time now)
{
    const std::optional<Time> due = nextDue();
    if (!due || now < *due)
        return std::nullopt;
    if (m_held) {
        const ForwardColour colour = *m_held;
        m_held.reset();
        return Due { colour, false };
    }
    return Due { *m_current, true };
}

void ForwardPacer::sent(const ForwardColour &colour, Time now, bool delivered)
{
    // Failures count too, so a failing target is also tried at most once per interval.
    m_lastUpdate = now;
    if (delivered)
        m_current = colour;
    else
        m_current.reset();
}

} // namespace Tintora::Listen
