#include "routetable.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qlist.h>

namespace Tintora {

namespace {
// Columns of the table, and the route flag that marks a usable route.
enum Column { Iface = 0, Destination = 1, Flags = 3, Metric = 6, Mask = 7, ColumnCount = 8 };
constexpr uint RouteUp = 0x1;
constexpr int Hex = 16;
} // namespace

std::optional<QString> defaultRouteInterface(QByteArrayView routeTable)
{
    std::optional<QString> best;
    uint bestMetric = 0;
    const QList<QByteArray> lines = routeTable.toByteArray().split('\n');
    // The first line names the columns.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < ColumnCount)
            continue;
        bool ok = false;
        const uint destination = fields.at(Destination).toUInt(&ok, Hex);
        if (!ok || destination != 0)
            continue;
        const uint mask = fields.at(Mask).toUInt(&ok, Hex);
        if (!ok || mask != 0)
            continue;
        const uint flags = fields.at(Flags).toUInt(&ok, Hex);
        if (!ok || !(flags & RouteUp))
            continue;
        const uint metric = fields.at(Metric).toUInt(&ok);
        if (!ok)
            continue;
        if (!best || metric < bestMetric) {
            best = QString::fromLocal8Bit(fields.at(Iface));
            bestMetric = metric;
        }
    }
    return best;
}

} // namespace Tintora
