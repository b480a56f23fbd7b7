#pragma once

#include <QtCore/qbytearray.h>
#include <QtCore/qstring.h>
#include <QtGui/qrgb.h>

namespace Tintora {

// The decimal text of one channel: digits only, no sign, padding or leading zeros.
QString valueText(int channel);

// The datagram of one colour report: "R,G,B" in ASCII, 5 to 11 bytes, no terminator.
// The alpha byte plays no part.
QByteArray colourReport(QRgb colour);

} // namespace Tintora
