// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "colourreport.h"

#include "wireformat.h"

namespace Tintora {

QString valueText(int channel)
{
    return QString::number(channel);
}

QByteArray formatColourReport(const ReportColour &colour)
{
    QByteArray report;
    report.reserve(MaxReportBytes);
    report.append(QByteArray::number(colour.red))
        .append(ReportSeparator)
        .append(QByteArray::number(colour.green))
        .append(ReportSeparator)
        .append(QByteArray::number(colour.blue));
    return report;
}

QByteArray colourReport(QRgb colour)
{
    return formatColourReport(
        ReportColour { quint8(qRed(colour)), quint8(qGreen(colour)), quint8(qBlue(colour)) });
}

} // namespace Tintora
