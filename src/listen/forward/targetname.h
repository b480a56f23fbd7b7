// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>

#include <optional>

namespace Tintora::Listen {

// How every target is shown (ForwardTarget::displayName()): as a URL that --forward takes again. Its kind
// names the parts; this writes them.
struct TargetName
{
    const char *scheme = nullptr;
    QString user {};
    // An IPv6 address goes in brackets, with its zone after "%25".
    QString host {};
    // None for a kind whose port is fixed, or for a multicast target on its default port.
    std::optional<quint16> port {};
    // From its "/" on.
    QString path {};
    // "KEY=VALUE" each, in their order, after "?".
    QStringList options {};

    QString text() const;
};

} // namespace Tintora::Listen
