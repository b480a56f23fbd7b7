// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "udpreportsender.h"

#include "broadcastaddresslookup.h"
#include "reportlog.h"
#include "samplingconstants.h"
#include "wireformat.h"

#include <QtCore/qvariant.h>
#include <QtNetwork/qnetworkproxy.h>

namespace Tintora {

UdpReportSender::UdpReportSender(QObject *parent)
    : ReportSender(parent)
    , m_socket(this)
    , m_destination(std::make_unique<BroadcastAddressLookup>())
{
    // Broadcasts stay on the local network, which no proxy can carry; asking the system for one would
    // also load its proxy library (and, on Debian 13, GIO's file system layer) for nothing.
    m_socket.setProxy(QNetworkProxy::NoProxy);
    // The socket reports each datagram as gone out as soon as the kernel has taken it, before
    // writeDatagram() returns; that report is the completion that paces the sends of a tick.
    connect(&m_socket, &QUdpSocket::bytesWritten, this, &ReportSender::sendComplete);
}

UdpReportSender::~UdpReportSender() = default;

void UdpReportSender::prepare()
{
    if (m_socket.state() == QAbstractSocket::BoundState)
        return;
    // Sharing the port lets a listener on this machine bind it too.
    if (!m_socket.bind(QHostAddress::AnyIPv4, ReportPort,
                       QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        qCWarning(lcReport).nospace()
            << "cannot bind the report socket to port " << ReportPort << ": " << m_socket.errorString();
        return;
    }
    // The socket exists only once bound, so its options are set here.
    m_socket.setSocketOption(QAbstractSocket::MulticastTtlOption, QVariant(MulticastTtl));
    m_socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, QVariant(0));
}

bool UdpReportSender::joinGroup()
{
    // An unbound socket cannot join; asking Qt anyway would print a warning on every tick.
    return m_socket.state() == QAbstractSocket::BoundState &&
        m_socket.joinMulticastGroup(QHostAddress(QString::fromLatin1(MulticastGroup)));
}

bool UdpReportSender::send(const QByteArray &report)
{
    const std::optional<QHostAddress> destination = m_destination->current();
    if (!destination) {
        if (m_destinationFailures.failed())
            qCWarning(lcReport)
                << "no broadcast-capable network interface, reports are not sent until one appears";
        return false;
    }
    // A recovery is logged at the level of the failure it ends, so that a log showing one shows both.
    if (m_destinationFailures.succeeded())
        qCWarning(lcReport) << "sending reports to" << destination->toString();

    if (m_socket.writeDatagram(report, *destination, ReportPort) == report.size()) {
        if (m_sendFailures.succeeded())
            qCWarning(lcReport) << "reports are being sent again";
        return true;
    }
    if (m_sendFailures.failed())
        qCWarning(lcReport).noquote()
            << "cannot send a report to" << destination->toString() << ":" << m_socket.errorString();
    return false;
}

} // namespace Tintora
