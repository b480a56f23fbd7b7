#pragma once

#include <QtCore/qglobal.h>

#include <chrono>

// Every fixed value of tintora-listen, in one place.
namespace Tintora::Listen {

// Colour reports arrive on this UDP port unless --port says otherwise.
inline constexpr quint16 DefaultPort = 8345;
// The group joined by --multicast when no group is given.
inline constexpr char DefaultMulticastGroup[] = "225.1.2.3";

// A colour report: "R,G,B", three decimal channels, from "0,0,0" to "255,255,255".
inline constexpr int ChannelCount = 3;
inline constexpr int MaxChannelValue = 255;
inline constexpr char ReportSeparator = ',';
inline constexpr qsizetype MinReportBytes = 5;
inline constexpr qsizetype MaxReportBytes = 11;

// A malformed datagram is shown escaped, and only its first bytes: a datagram can be 64 KiB.
inline constexpr qsizetype MaxShownDatagramBytes = 64;
// The widest escape of one byte, "\xNN".
inline constexpr qsizetype MaxEscapedBytesPerByte = 4;

// The sender writes every sample twice back to back. A report identical to the previous one from the
// same sender that arrives within this window of that sender's tick start belongs to the same tick.
// Well under the 125 ms sampling period, well over the gap between the two copies.
inline constexpr std::chrono::milliseconds SameTickWindow { 50 };

// The tail of the tick-interval distribution that the summary shows.
inline constexpr double TickIntervalPercentile = 99.0;

// Width of the true-colour swatch, in terminal cells.
inline constexpr int SwatchCells = 4;

} // namespace Tintora::Listen
