// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qstring.h>

namespace Tintora::Listen {

// The network interface that an IPv6 zone (what follows "%" in a scoped address such as fe80::1%eth0)
// names on this machine, by its name or by its index: the interface's index, or 0 when there is no such
// interface. A link-local address means nothing without it: the kernel refuses a send to one whose scope
// is 0 or an index no interface has.
uint zoneInterfaceIndex(const QString &zone);

} // namespace Tintora::Listen
