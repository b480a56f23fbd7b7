// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardsummary.h"
#include "receiveoptions.h"
#include "reportcolour.h"
#include "reportprinter.h"

#include <QtCore/qelapsedtimer.h>
#include <QtCore/qobject.h>
#include <QtCore/qtimer.h>
#include <QtNetwork/qudpsocket.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

class QNetworkDatagram;

namespace Tintora::Listen {

class TickTracker;
struct ListenSummary;

// Receives colour reports on a UDP port, prints a line for each datagram and keeps the figures
// for the summary. Emits finished() once --count reports have come or --seconds have passed.
class ReportListener : public QObject
{
    Q_OBJECT
public:
    ReportListener(const ReceiveOptions &options, const ReportPrinter &printer, std::FILE *output,
                   QObject *parent = nullptr);
    ~ReportListener() override;

    // Binds the port and joins the group; false when the port cannot be bound.
    bool start();

    void printSummary(const std::vector<ForwardTargetSummary> &forwards = {});

Q_SIGNALS:
    void finished();
    // The colour of a report that starts a tick, before its line is printed: the second copy of a
    // sample does not come here.
    void tickColour(const Tintora::ReportColour &colour);

private:
    ListenSummary summary() const;
    void readPendingDatagrams();
    void handleDatagram(const QNetworkDatagram &datagram, std::chrono::nanoseconds arrival);
    std::chrono::nanoseconds arrivalOfLastDatagram() const;
    void finish();
    void print(const QByteArray &text);

    ReceiveOptions m_options;
    ReportPrinter m_printer;
    std::FILE *m_output;
    QUdpSocket m_socket;
    QTimer m_deadline;
    QElapsedTimer m_clock;
    std::unique_ptr<TickTracker> m_ticks;
    qsizetype m_reports = 0;
    qsizetype m_malformed = 0;
    std::optional<std::chrono::nanoseconds> m_end;
    bool m_finished = false;
    // Whether the warning that some senders are not followed has been given.
    bool m_saidUnfollowed = false;
};

} // namespace Tintora::Listen
