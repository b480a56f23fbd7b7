// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "failurerun.h"

namespace Tintora::Listen {

FailureRun::FailureRun(Time quiet)
    : m_quiet(quiet)
{ }

bool FailureRun::failed(Time now)
{
    const bool starts = !m_lastFailure;
    // Each failure, not just the first, restarts the quiet time: with 3 s and failures at 0 and 2
    // s, success ends the run from 5 s.
    m_lastFailure = now;
    return starts;
}

bool FailureRun::succeeded(Time now)
{
    if (!m_lastFailure || now - *m_lastFailure < m_quiet)
        return false;
    m_lastFailure.reset();
    return true;
}

} // namespace Tintora::Listen
