// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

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
