#include "broadcastaddress.h"

#include "routetable.h"

#include <QtCore/qfile.h>
#include <QtNetwork/qnetworkinterface.h>

namespace Tintora {

namespace {
std::optional<QHostAddress> broadcastOf(const QNetworkInterface &interface)
{
    const QNetworkInterface::InterfaceFlags flags = interface.flags();
    if (!interface.isValid() || !(flags & QNetworkInterface::IsUp) ||
        !(flags & QNetworkInterface::IsRunning) || !(flags & QNetworkInterface::CanBroadcast) ||
        (flags & QNetworkInterface::IsLoopBack))
        return std::nullopt;
    for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.broadcast().isNull())
            return entry.broadcast();
    }
    return std::nullopt;
}

std::optional<QString> readDefaultRouteInterface()
{
    QFile routes(QString::fromLatin1(RouteTablePath));
    if (!routes.open(QIODevice::ReadOnly))
        return std::nullopt;
    return defaultRouteInterface(routes.readAll());
}
} // namespace

std::optional<QHostAddress> currentBroadcastAddress()
{
    if (const std::optional<QString> name = readDefaultRouteInterface()) {
        if (auto address = broadcastOf(QNetworkInterface::interfaceFromName(*name)))
            return address;
    }
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (auto address = broadcastOf(interface))
            return address;
    }
    return std::nullopt;
}

} // namespace Tintora
