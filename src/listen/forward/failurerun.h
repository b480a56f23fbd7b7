// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardclock.h"

#include <optional>

namespace Tintora::Listen {

// Tells when a failure is worth a warning: the first of a run of failures, and not the ones after it.
// The run ends with a success that comes at least `quiet` after the last failure; then the next failure
// starts a new run. Times come from one monotonic clock.
class FailureRun
{
public:
    using Time = ForwardTime;

    explicit FailureRun(Time quiet);

    // True when this failure starts a run.
    bool failed(Time now);
    // True when this success ends a run.
    bool succeeded(Time now);
    bool failing() const { return m_lastFailure.has_value(); }

private:
    Time m_quiet;
    std::optional<Time> m_lastFailure;
};

} // namespace Tintora::Listen
