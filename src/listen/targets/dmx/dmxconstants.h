// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>

// Every fixed value that the DMX512 targets (sACN, Art-Net) share, in one place.
namespace Tintora::Listen {

// A universe holds 512 slots after its START code; pixels are RGB triplets from the start channel on, and
// one that would not fit whole goes to the next universe, from its channel 1 (170 pixels a universe), as
// pixel controllers expect.
inline constexpr int DmxSlots = 512;
inline constexpr int DmxMinPixels = 1;
inline constexpr int DmxMaxPixels = 65535;
inline constexpr quint8 DmxNullStartCode = 0x00;

} // namespace Tintora::Listen
