// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>

namespace Tintora::Listen {

// The times of forwarding: the monotonic clock, so that setting the wall clock changes no pacing, in
// nanoseconds since its arbitrary start.
using ForwardTime = std::chrono::nanoseconds;

inline ForwardTime forwardNow()
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

} // namespace Tintora::Listen
