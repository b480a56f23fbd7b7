#pragma once

#include <QtCore/qglobal.h>

#include <chrono>

// Every fixed value of the sampling and reporting cycle, in one place.
namespace Tintora {

// Sampling cadence: eight samples a second.
inline constexpr std::chrono::milliseconds SamplingPeriod { 125 };

// The capture region starts at 40 % of the main screen's width and height and spans a fifth of each.
inline constexpr double CaptureOriginFraction = 0.4;
inline constexpr double CaptureSizeDivisor = 5.0;
// The sampled pixel sits at half the captured picture's width and height.
inline constexpr double PictureCentreFraction = 0.5;

// Every sampling tick sends the same report this many times; the port, group and format are the wire
// format's (wireformat.h).
inline constexpr int ReportCopiesPerTick = 2;

// The hop limit of the report socket's multicast datagrams.
inline constexpr int MulticastTtl = 32;

} // namespace Tintora
