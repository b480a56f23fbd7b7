// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>

#include <chrono>

// Every fixed value of sACN targets, in one place.
namespace Tintora::Listen {

inline constexpr char SacnScheme[] = "sacn";
inline constexpr quint16 SacnDefaultPort = 5568;

// E1.31 (sACN): universes 1 to 63999, priorities 0 to 200 (100 when none is asked for). A packet is the
// root layer (preamble, ACN packet identifier, vector, CID), the framing layer (source name, priority,
// sequence, options, universe) and the DMP layer (the START code and the slots), 126 bytes before the slots.
inline constexpr int SacnMinUniverse = 1;
inline constexpr int SacnMaxUniverse = 63999;
inline constexpr int SacnMinPriority = 0;
inline constexpr int SacnMaxPriority = 200;
inline constexpr int SacnDefaultPriority = 100;
inline constexpr qsizetype SacnHeaderBytes = 126;
inline constexpr quint16 SacnPreambleSize = 0x0010;
inline constexpr quint16 SacnPostambleSize = 0x0000;
inline constexpr char SacnPacketIdentifier[12] = { 'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0 };
inline constexpr quint32 SacnVectorRootData = 0x00000004;
inline constexpr quint32 SacnVectorFramingData = 0x00000002;
inline constexpr quint8 SacnVectorDmpSetProperty = 0x02;
inline constexpr quint8 SacnDmpAddressDataType = 0xa1;
inline constexpr quint16 SacnDmpAddressIncrement = 0x0001;
// Each PDU's length sits in the low 12 bits under these flags.
inline constexpr quint16 SacnPduFlags = 0x7000;
inline constexpr qsizetype SacnRootPduOffset = 16;
inline constexpr qsizetype SacnFramingPduOffset = 38;
inline constexpr qsizetype SacnDmpPduOffset = 115;
inline constexpr qsizetype SacnSourceNameBytes = 64;
inline constexpr char SacnSourceName[] = "Tintora";
inline constexpr quint8 SacnOptionStreamTerminated = 0x40;
// A source that stops sends three packets with the termination option, so that one lost packet does not
// leave the receivers waiting for their timeout.
inline constexpr int SacnTerminationPackets = 3;
// Universe U without a host goes to the multicast group 239.255.U/256.U%256.
inline constexpr quint32 SacnMulticastBase = 0xefff0000;

// E1.31 sources repeat unchanged data every 800 to 1000 ms, and its receivers give a source up after 2.5 s
// without data.
inline constexpr std::chrono::milliseconds SacnKeepAlive { 900 };

} // namespace Tintora::Listen
