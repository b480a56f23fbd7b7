// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>

#include <chrono>

// Every fixed value of Art-Net targets, in one place.
namespace Tintora::Listen {

inline constexpr char ArtNetScheme[] = "artnet";
inline constexpr quint16 ArtNetDefaultPort = 6454;

// Art-Net: ArtDmx to a 15-bit port-address (net 7 bits, sub-net 4 bits, universe 4 bits), protocol
// version 14, sequence 1 to 255 (0 would turn reordering off), an even data length from 2 to 512.
inline constexpr int ArtNetMinUniverse = 0;
inline constexpr int ArtNetMaxUniverse = 32767;
inline constexpr char ArtNetId[8] = { 'A', 'r', 't', '-', 'N', 'e', 't', 0 };
inline constexpr quint16 ArtNetOpDmx = 0x5000;
inline constexpr quint16 ArtNetProtocolVersion = 14;
inline constexpr qsizetype ArtNetHeaderBytes = 18;
inline constexpr int ArtNetMinDataBytes = 2;
inline constexpr quint8 ArtNetMaxSequence = 255;

// Art-Net asks for a repeat within 4 s, but nodes commonly hold data for less, so an Art-Net target hears
// its colour again every second, as a DDP target does.
inline constexpr std::chrono::milliseconds ArtNetKeepAlive { 1000 };

} // namespace Tintora::Listen
