// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace Tintora {

// Tracks a run of consecutive failures so that each run is reported once, not once per tick.
class FailureStreak
{
public:
    // True for the first failure of a run.
    bool failed()
    {
        const bool first = !m_failing;
        m_failing = true;
        return first;
    }
    // True when this success ends a run of failures.
    bool succeeded()
    {
        const bool ended = m_failing;
        m_failing = false;
        return ended;
    }

private:
    bool m_failing = false;
};

} // namespace Tintora
