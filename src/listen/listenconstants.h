#pragma once

#include <QtCore/qglobal.h>

#include <chrono>

// Every fixed value of tintora-listen, in one place.
namespace Tintora::Listen {

// The port and the group of the report format are the defaults of --port and --multicast.
// A malformed datagram is shown escaped, and only its first bytes: a datagram can be 64 KiB.
inline constexpr qsizetype MaxShownDatagramBytes = 64;
// The widest escape of one byte, "\xNN".
inline constexpr qsizetype MaxEscapedBytesPerByte = 4;

// The sender writes every sample twice back to back. A report identical to the first of its sender's
// current tick, the second of that tick, arriving within this window of the tick's start belongs to
// the same tick. Since a tick holds two copies at most, the window only has to be shorter than the
// 125 ms sampling period, so that after a lost copy the next sample starts a tick of its own; it is
// far over the gap between the copies, even from a sender held up between them on a busy machine.
// Arrivals are the kernel's times, so the listener's own delays do not count.
inline constexpr std::chrono::milliseconds SameTickWindow { 100 };

// The tail of the tick-interval distribution that the summary shows.
inline constexpr double TickIntervalPercentile = 99.0;

// Width of the true-colour swatch, in terminal cells.
inline constexpr int SwatchCells = 4;

} // namespace Tintora::Listen
