// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "commonconstants.h"

#include <QtCore/qbytearrayview.h>
#include <QtCore/qstring.h>
#include <QtCore/qstringview.h>

namespace Tintora {

// Text that came from outside (the network, the bus, another program) made safe to print on a
// terminal or into a log. Printable characters of any script stay as they are and a backslash becomes
// "\\". C0 and C1 controls and DEL become "\xNN"; other code points that are invisible or change how
// the rest of a line is shown (format characters such as U+202E, line and paragraph separators,
// private-use and unassigned code points, unpaired surrogates) become "\u{XXXX}". Only the first
// `maxChars` code points are kept; "…" follows when there was more. So no escape sequence or line
// break of a peer's reaches the terminal, and a peer's megabyte stays a short line.
QString printableText(QStringView text, qsizetype maxChars = MaxPrintableChars);

// The same for UTF-8 bytes; malformed sequences show as U+FFFD. Only the part that is shown is
// decoded.
QString printableText(QByteArrayView utf8, qsizetype maxChars = MaxPrintableChars);

} // namespace Tintora
