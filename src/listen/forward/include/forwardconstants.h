// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>

// Every fixed value of forwarding colours to lights that is not one kind of target's, in one place; each
// kind keeps its own in targets/KIND/.
namespace Tintora::Listen {

inline constexpr int RgbBytes = 3;

// Pacing: at most one update per target per --min-interval.
inline constexpr std::chrono::milliseconds DefaultMinInterval { 100 };
inline constexpr std::chrono::milliseconds MaxMinInterval { 60000 };

// A failing UDP target counts as working again once sends have gone through this long without an error:
// the kernel reports a refusal (ICMP port unreachable) only on a later send and rate-limits those
// reports to about one a second, so a single send that went through proves nothing.
inline constexpr std::chrono::seconds UdpRecoveryQuiet { 3 };
// Host name lookups that fail are tried again after 1 s, then twice as long each time, up to 30 s.
inline constexpr std::chrono::seconds LookupRetryFirst { 1 };
inline constexpr std::chrono::seconds LookupRetryMax { 30 };

} // namespace Tintora::Listen
