// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How QCOMPARE prints the project's value types, so that a failing comparison shows both values.
// QTest finds these by argument-dependent lookup, so each sits in its type's namespace.

#include "reportcolour.h"

#include <QtCore/qpoint.h>
#include <QtTest/qtest.h>

#include <optional>

namespace Tintora {

inline char *toString(const ReportColour &colour)
{
    return qstrdup(QByteArray::number(colour.red) + ',' + QByteArray::number(colour.green) + ',' +
                   QByteArray::number(colour.blue));
}

inline char *toString(const std::optional<ReportColour> &colour)
{
    return colour ? toString(*colour) : qstrdup("no colour");
}

} // namespace Tintora

inline char *toString(const std::optional<QPoint> &point)
{
    return point ? QTest::toString(*point) : qstrdup("no point");
}
