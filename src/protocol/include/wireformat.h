// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>

// The colour report on the wire, shared by the sender and every receiver.
namespace Tintora {

// Reports go from this UDP port to this port on the broadcast address.
inline constexpr quint16 ReportPort = 8345;
// The multicast group the sender belongs to and a receiver may join.
inline constexpr char MulticastGroup[] = "225.1.2.3";

// A colour report: "R,G,B", three decimal channels, from "0,0,0" to "255,255,255".
inline constexpr int ReportChannelCount = 3;
inline constexpr int MaxChannelValue = 255;
inline constexpr char ReportSeparator = ',';
inline constexpr qsizetype MinReportBytes = 5;
inline constexpr qsizetype MaxReportBytes = 11;

} // namespace Tintora
