// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>

// Fixed values of the plumbing the programs share.
namespace Tintora {

// Text from outside is shown only up to this many characters: a bridge name or a D-Bus action name
// is a few dozen, and a log line should stay a line even when a peer sends a megabyte.
inline constexpr qsizetype MaxPrintableChars = 200;

} // namespace Tintora
