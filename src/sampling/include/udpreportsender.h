// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "failurestreak.h"
#include "reportsender.h"

#include <QtNetwork/qudpsocket.h>

#include <memory>

namespace Tintora {

class BroadcastAddressLookup;

// The report sender of the application: a UDP socket bound to the report port (shared with local
// listeners), a member of the multicast group once a join succeeds, that sends each report to the
// broadcast address of the network carrying the default route. Failures are logged once per run.
class UdpReportSender final : public ReportSender
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UdpReportSender)

public:
    explicit UdpReportSender(QObject *parent = nullptr);
    ~UdpReportSender() override;

    const QUdpSocket &socket() const { return m_socket; }

    // Binds the socket to the report port, sharing it with local listeners.
    void prepare() override;
    bool joinGroup() override;
    bool send(const QByteArray &report) override;

private:
    QUdpSocket m_socket;
    // Where the reports go; how it is found (the kernel's routing table) is no business of the owner's.
    std::unique_ptr<BroadcastAddressLookup> m_destination;

    FailureStreak m_destinationFailures;
    FailureStreak m_sendFailures;
};

} // namespace Tintora
