// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qglobal.h>

namespace Tintora {

// One colour as a report carries it.
struct ReportColour
{
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;

    friend bool operator==(const ReportColour &, const ReportColour &) = default;
};

} // namespace Tintora
