// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>

#include <chrono>

// Every fixed value of receiving the reports, in one place.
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

// The summary's percentiles come from at most this many tick intervals (1 MiB of them): every interval
// until there are more, a uniform random sample of all of them after that (IntervalReservoir). At 8
// ticks a second, one sender's first 4 h 33 min are all kept, and their figures are exact.
inline constexpr qsizetype TickIntervalSampleSize = 131072;
// The sample's random choices start from this seed, so the same arrivals always give the same summary.
inline constexpr quint64 TickIntervalSampleSeed = 8345;

// A sender that has started no tick for this long is forgotten: its next report starts a tick, and the
// silence is not taken for an interval between ticks (it is a pause, not the sender's pace). Far over
// the 100 ms window and the 125 ms sampling period, and long enough that a sender that stalls for
// seconds, which is what the figures are there to show, still shows it as an interval.
inline constexpr std::chrono::seconds SenderForgetAfter { 30 };
// At most this many senders are followed at once; anyone on the network can make up new ones (every
// address and port is a sender). When that many are followed, a report from any other sender starts a
// tick of its own and is not followed, until quiet senders have been forgotten: the senders already
// followed, such as a Tintora that has been reporting all along, keep their ticks whatever a flood of
// made-up senders does, where making room by dropping the stalest would let such a flood push them out.
inline constexpr qsizetype MaxTrackedSenders = 1024;

// Width of the true-colour swatch, in terminal cells.
inline constexpr int SwatchCells = 4;

} // namespace Tintora::Listen
