// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "reportcolour.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qstring.h>
#include <QtGui/qrgb.h>

namespace Tintora {

// The decimal text of one channel: digits only, no sign, padding or leading zeros.
QString valueText(int channel);

// The datagram of one colour report: "R,G,B" in ASCII, 5 to 11 bytes, no terminator.
QByteArray formatColourReport(const ReportColour &colour);

// The same for a sampled pixel; its alpha byte plays no part.
QByteArray colourReport(QRgb colour);

} // namespace Tintora
