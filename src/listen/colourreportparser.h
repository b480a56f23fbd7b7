#pragma once

#include "reportcolour.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qbytearrayview.h>

#include <optional>

namespace Tintora::Listen {

// Reads a colour report strictly: exactly "R,G,B" with each channel a decimal number 0 to 255 without
// sign, space or leading zero ("0" itself is fine), single commas between them and nothing else,
// not even a line end. Anything else gives nullopt.
std::optional<ReportColour> parseColourReport(QByteArrayView datagram);

// The report a well-behaved sender writes for the colour; parseColourReport() reads it back unchanged.
QByteArray formatColourReport(const ReportColour &colour);

} // namespace Tintora::Listen
