#pragma once

#include "forwardconstants.h"
#include "forwardtarget.h"

#include <chrono>
#include <vector>

namespace Tintora::Listen {

// What --forward and the options around it asked for.
struct ForwardOptions
{
    std::vector<ForwardTarget> targets;
    std::chrono::milliseconds minInterval = DefaultMinInterval;
    bool haDiscovery = false;
};

} // namespace Tintora::Listen
