// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>

#include <chrono>

// Every fixed value of WLED targets, in one place.
namespace Tintora::Listen {

inline constexpr char WledScheme[] = "wled";
inline constexpr quint16 WledDefaultPort = 21324;

// LED counts a target may have: the DNRGB start index is 16 bits wide.
inline constexpr int WledMinLeds = 1;
inline constexpr int WledMaxLeds = 65535;

// WLED UDP realtime: byte 0 the protocol, byte 1 the seconds WLED waits after the last packet before it
// returns to its own effect, then the colours.
inline constexpr quint8 WledProtocolDrgb = 2;
inline constexpr quint8 WledProtocolDnrgb = 4;
inline constexpr int WledDefaultTimeoutSeconds = 2;
inline constexpr int WledMinTimeoutSeconds = 1;
inline constexpr int WledMaxTimeoutSeconds = 255;
// DRGB: colours from LED 0 on; at most 490 LEDs in one packet.
inline constexpr qsizetype WledDrgbHeaderBytes = 2;
inline constexpr int WledDrgbMaxLeds = 490;
// DNRGB: a 16-bit start index (high byte first) after the header, at most 489 LEDs a packet.
inline constexpr qsizetype WledDnrgbHeaderBytes = 4;
inline constexpr int WledDnrgbMaxLedsPerPacket = 489;

// A WLED target hears the current colour again after half its timeout, so a still screen keeps its
// lights.
inline constexpr int WledKeepAliveDivisor = 2;

} // namespace Tintora::Listen
