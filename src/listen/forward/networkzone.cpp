// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "networkzone.h"

#include <QtCore/qbytearray.h>

#include <algorithm>
#include <net/if.h>

namespace Tintora::Listen {

uint zoneInterfaceIndex(const QString &zone)
{
    if (zone.isEmpty())
        return 0;
    if (std::all_of(zone.cbegin(), zone.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        // A number is an index only while an interface has it: the kernel would take any number.
        bool ok = false;
        const uint index = zone.toUInt(&ok, 10);
        char name[IF_NAMESIZE];
        return ok && index != 0 && ::if_indextoname(index, name) ? index : 0;
    }
    // Interface names are bytes of at most IF_NAMESIZE - 1; a longer one can name none.
    const QByteArray name = zone.toLocal8Bit();
    if (name.size() >= IF_NAMESIZE || name.contains('\0'))
        return 0;
    return ::if_nametoindex(name.constData());
}

} // namespace Tintora::Listen
