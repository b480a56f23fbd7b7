// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "colourreport.h"
#include "reportcolour.h"

#include <QtCore/qbytearrayview.h>

#include <optional>

namespace Tintora {

// Reads a colour report strictly: exactly "R,G,B" with each channel a decimal number 0 to 255 without
// sign, space or leading zero ("0" itself is fine), single commas between them and nothing else,
// not even a line end. Anything else gives nullopt. It reads back unchanged what formatColourReport()
// writes.
std::optional<ReportColour> parseColourReport(QByteArrayView datagram);

} // namespace Tintora
