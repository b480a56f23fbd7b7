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
