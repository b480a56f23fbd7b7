#include "colourreport.h"

#include "constants.h"

namespace Tintora {

QString valueText(int channel)
{
    return QString::number(channel);
}

QByteArray colourReport(QRgb colour)
{
    QByteArray report;
    report.reserve(sizeof("255,255,255") - 1);
    report.append(QByteArray::number(qRed(colour)))
        .append(ReportSeparator)
        .append(QByteArray::number(qGreen(colour)))
        .append(ReportSeparator)
        .append(QByteArray::number(qBlue(colour)));
    return report;
}

} // namespace Tintora
