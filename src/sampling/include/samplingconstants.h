// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>

#include <chrono>

// Every fixed value of the sampling and reporting cycle, in one place; the capture region's are
// captureregion.h's.
namespace Tintora {

// Sampling cadence: eight samples a second.
inline constexpr std::chrono::milliseconds SamplingPeriod { 125 };

// Every sampling tick sends the same report this many times; the port, group and format are the wire
// format's (wireformat.h).
inline constexpr int ReportCopiesPerTick = 2;

// The hop limit of the report socket's multicast datagrams.
inline constexpr int MulticastTtl = 32;

} // namespace Tintora
