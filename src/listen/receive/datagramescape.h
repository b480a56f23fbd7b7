// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qbytearray.h>
#include <QtCore/qbytearrayview.h>

namespace Tintora::Listen {

// A datagram made safe to show on a terminal or in a log: printable ASCII stays as it is, a backslash
// becomes "\\", a double quote "\"", and every other byte (controls, DEL, anything above 0x7f) "\xNN"
// in lower-case hex. Only the first MaxShownDatagramBytes bytes are escaped; the caller says when
// the datagram was longer. The result holds printable ASCII only.
QByteArray escapeDatagram(QByteArrayView datagram);

// Whether escapeDatagram() left part of the datagram out.
bool isShownTruncated(QByteArrayView datagram);

} // namespace Tintora::Listen
