#pragma once

#include "forwardconstants.h"
#include "forwardtarget.h"

#include <chrono>
#include <memory>
#include <vector>

namespace Tintora::Listen {

// What --forward and the options around it asked for.
struct ForwardOptions
{
    std::vector<std::shared_ptr<const ForwardTarget>> targets;
    std::chrono::milliseconds minInterval = DefaultMinInterval;
};

} // namespace Tintora::Listen
