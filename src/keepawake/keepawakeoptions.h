// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <optional>

namespace Tintora::KeepAwake {

// What the command line asks to keep awake, and for how long.
struct KeepAwakeOptions
{
    bool display = false; // -d
    bool idle = false; // -i
    bool system = false; // -s
    bool disk = false; // -m
    bool userActive = false; // -u
    // Without -t the assertions hold until the helper is told to end.
    std::optional<std::chrono::seconds> timeout;

    // -d and -u are served by the session's idle inhibition.
    bool wantsSessionInhibitor() const { return display || userActive; }
    // -i, -s and -m are served by the system's sleep inhibitor lock.
    bool wantsSystemInhibitor() const { return idle || system || disk; }
    // -d and -i also take the desktop's own inhibitor, which some desktops honour instead of the two above.
    bool wantsDesktopInhibitor() const { return display || idle; }

    friend bool operator==(const KeepAwakeOptions &, const KeepAwakeOptions &) = default;
};

} // namespace Tintora::KeepAwake
