// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGui/qrgb.h>

// A test picture in which each pixel's colour encodes its own position, so that a sampled colour tells
// exactly which pixel was read: R is the low byte of x, G the low byte of y, and B holds bits 8 to 11
// of x (low nibble) and of y (high nibble). Exact up to 4096 pixels each way.
namespace Tintora::Test {

inline constexpr int PatternChannelMask = 0xff;
inline constexpr int PatternHighBitsShift = 8;
inline constexpr int PatternHighBitsMask = 0xf;
inline constexpr int PatternBlueYShift = 4;

inline QRgb patternAt(int x, int y)
{
    return qRgb(x & PatternChannelMask, y & PatternChannelMask,
                ((x >> PatternHighBitsShift) & PatternHighBitsMask) |
                    (((y >> PatternHighBitsShift) & PatternHighBitsMask) << PatternBlueYShift));
}

// The same pattern with every channel inverted: a second picture that differs at every pixel.
inline QRgb invertedPatternAt(int x, int y)
{
    const QRgb c = patternAt(x, y);
    return qRgb(PatternChannelMask - qRed(c), PatternChannelMask - qGreen(c), PatternChannelMask - qBlue(c));
}

} // namespace Tintora::Test
