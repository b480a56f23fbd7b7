// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>

#include <chrono>

// Every fixed value of DDP targets, in one place.
namespace Tintora::Listen {

inline constexpr char DdpScheme[] = "ddp";
inline constexpr quint16 DdpDefaultPort = 4048;

// LED counts a target may have: as many as a WLED target, the usual DDP receiver.
inline constexpr int DdpMinLeds = 1;
inline constexpr int DdpMaxLeds = 65535;

// DDP: a 10-byte header (flags, sequence, data type, destination, 32-bit offset, 16-bit length, both
// big-endian), then the data.
inline constexpr qsizetype DdpHeaderBytes = 10;
inline constexpr quint8 DdpFlagsVersion1 = 0x40;
inline constexpr quint8 DdpFlagPush = 0x01;
// Data type "C R TTT SSS": standard, RGB (TTT = 1), 8 bits per channel (SSS = 3).
inline constexpr quint8 DdpTypeRgb8 = 0x0b;
inline constexpr quint8 DdpDefaultOutputDevice = 1;
// Sequence numbers run 1 to 15; 0 would mean "not used".
inline constexpr quint8 DdpMaxSequence = 15;
// The usual largest payload: 480 RGB pixels, so that a packet fits a standard Ethernet frame.
inline constexpr qsizetype DdpMaxDataBytes = 1440;

// WLED leaves realtime mode for DDP after 2.5 s by default, so a DDP target hears its colour again every
// second.
inline constexpr std::chrono::milliseconds DdpKeepAlive { 1000 };

} // namespace Tintora::Listen
