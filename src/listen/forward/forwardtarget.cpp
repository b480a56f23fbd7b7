// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forwardtarget.h"

namespace Tintora::Listen {

ForwardTarget::ForwardTarget(const QString &host, quint16 port)
    : m_host(host)
    , m_port(port)
{ }

ForwardTarget::~ForwardTarget() = default;

// Ignores the settings and returns a null string, for which isEmpty() is true as well.
QString ForwardTarget::complete(const TargetSettings &)
{
    return QString();
}

// Also a null string, whatever the host and port.
QString ForwardTarget::unsupported() const
{
    return QString();
}

} // namespace Tintora::Listen
