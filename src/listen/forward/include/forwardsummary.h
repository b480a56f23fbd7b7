// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qstring.h>

namespace Tintora::Listen {

// What happened to the updates of one --forward target.
struct ForwardTargetSummary
{
    QString target;
    // Updates handed to the network, keep-alives included.
    qsizetype sent = 0;
    qsizetype keepAlives = 0;
    // Colours the target had already.
    qsizetype repeats = 0;
    // Colours held back by --min-interval that a newer colour replaced before they could go.
    qsizetype replaced = 0;
    // Updates that could not go out.
    qsizetype errors = 0;
};

} // namespace Tintora::Listen
