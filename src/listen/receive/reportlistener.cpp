// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reportlistener.h"

#include "colourreportparser.h"
#include "listenlog.h"
#include "listensummary.h"
#include "receiveconstants.h"
#include "ticktracker.h"

#include <QtCore/qdatetime.h>
#include <QtNetwork/qnetworkdatagram.h>
#include <QtNetwork/qnetworkproxy.h>

#ifdef Q_OS_LINUX
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <time.h>
#endif

namespace Tintora::Listen {

ReportListener::ReportListener(const ReceiveOptions &options, const ReportPrinter &printer, std::FILE *output,
                               QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_printer(printer)
    , m_output(output)
    , m_socket(this)
    , m_deadline(this)
    , m_ticks(std::make_unique<TickTracker>(SameTickWindow))
{
    // Reports come from the local network, which no proxy stands in for; asking the system for one
    // would also load its proxy library (and, on Debian 13, GIO's file system layer) for nothing.
    m_socket.setProxy(QNetworkProxy::NoProxy);
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, &ReportListener::finish);
    connect(&m_socket, &QUdpSocket::readyRead, this, &ReportListener::readPendingDatagrams);
}

ReportListener::~ReportListener() = default;

bool ReportListener::start()
{
    if (!m_socket.bind(QHostAddress::AnyIPv4, m_options.port,
                       QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        qCCritical(lcListen, "cannot listen on UDP port %u: %s", unsigned(m_options.port),
                   qPrintable(m_socket.errorString()));
        return false;
    }
    m_clock.start();
#ifdef SIOCGSTAMPNS
    // The first question asks the kernel to stamp every datagram of this socket from now on.
    timespec stamp {};
    ::ioctl(int(m_socket.socketDescriptor()), SIOCGSTAMPNS, &stamp);
#endif
    qCDebug(lcListen, "listening on UDP port %u", unsigned(m_options.port));
    if (m_options.multicastGroup) {
        // Broadcasts still arrive without the group, so a failed join is worth a warning, not an exit.
        if (m_socket.joinMulticastGroup(*m_options.multicastGroup))
            qCDebug(lcListen, "joined %s", qPrintable(m_options.multicastGroup->toString()));
        else
            qCWarning(lcListen, "cannot join multicast group %s: %s",
                      qPrintable(m_options.multicastGroup->toString()), qPrintable(m_socket.errorString()));
    }
    if (m_options.seconds)
        m_deadline.start(
            std::chrono::round<std::chrono::milliseconds>(std::chrono::duration<double>(*m_options.seconds)));
    return true;
}

void ReportListener::readPendingDatagrams()
{
    while (!m_finished && m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        // A datagram without a sender is a failed read, not an empty datagram; try again on the next signal.
        if (!datagram.isValid()) {
            qCWarning(lcListen, "cannot read a datagram: %s", qPrintable(m_socket.errorString()));
            return;
        }
        handleDatagram(datagram, arrivalOfLastDatagram());
    }
}

std::chrono::nanoseconds ReportListener::arrivalOfLastDatagram() const
{
    // When the datagram reached this machine, on m_clock's scale: the kernel's stamp where it has one,
    // so that the ticks follow the sender's pacing even when this listener gets the processor late and
    // reads several datagrams at once.
    const std::chrono::nanoseconds now { m_clock.nsecsElapsed() };
#ifdef SIOCGSTAMPNS
    timespec stamp {};
    timespec wallNow {};
    if (::ioctl(int(m_socket.socketDescriptor()), SIOCGSTAMPNS, &stamp) == 0 &&
        ::clock_gettime(CLOCK_REALTIME, &wallNow) == 0) {
        const std::chrono::nanoseconds age = std::chrono::seconds(wallNow.tv_sec - stamp.tv_sec) +
            std::chrono::nanoseconds(wallNow.tv_nsec - stamp.tv_nsec);
        // The stamp is on the wall clock, which may have been set since: an age that cannot be is ignored.
        if (age >= std::chrono::nanoseconds::zero() && age <= now)
            return now - age;
    }
#endif
    return now;
}

void ReportListener::handleDatagram(const QNetworkDatagram &datagram, std::chrono::nanoseconds arrival)
{
    const DatagramOrigin origin { QDateTime::currentDateTime(), datagram.senderAddress().toString(),
                                  quint16(datagram.senderPort()) };
    const QByteArray data = datagram.data();
    const std::optional<ReportColour> colour = parseColourReport(data);
    if (!colour) {
        ++m_malformed;
        print(m_printer.malformedLine(origin, data));
        return;
    }
    ++m_reports;
    const QString sender = origin.address + u':' + QString::number(origin.port);
    const bool tickStart = m_ticks->addReport(sender, *colour, arrival);
    if (!m_saidUnfollowed && m_ticks->unfollowedReports() > 0) {
        m_saidUnfollowed = true;
        qCWarning(lcListen,
                  "reports from more than %lld senders at once (the first from %s): the ticks of those "
                  "beyond them are not followed, each of their reports counts as a tick of its own, until "
                  "some senders have been quiet for %lld s (said once)",
                  qlonglong(MaxTrackedSenders), qPrintable(sender), qlonglong(SenderForgetAfter.count()));
    }
    qCDebug(lcListen, "report from %s arrived at %.3f ms%s", qPrintable(sender),
            std::chrono::duration<double, std::milli>(arrival).count(), tickStart ? ", a new tick" : "");
    if (tickStart)
        Q_EMIT tickColour(*colour);
    print(m_printer.reportLine(origin, *colour, tickStart));
    if (m_options.count && m_reports >= *m_options.count)
        finish();
}

void ReportListener::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_end = std::chrono::nanoseconds(m_clock.nsecsElapsed());
    m_deadline.stop();
    Q_EMIT finished();
}

ListenSummary ReportListener::summary() const
{
    ListenSummary summary;
    summary.reports = m_reports;
    summary.malformed = m_malformed;
    summary.listeningSeconds =
        std::chrono::duration<double>(m_end.value_or(std::chrono::nanoseconds(m_clock.nsecsElapsed())))
            .count();
    summary.ticks = m_ticks->tickCount();
    summary.tickIntervalMs = summariseIntervals(m_ticks->intervalsMs(), TickIntervalPercentile);
    return summary;
}

void ReportListener::printSummary(const std::vector<ForwardTargetSummary> &forwards)
{
    if (!m_end)
        m_end = std::chrono::nanoseconds(m_clock.nsecsElapsed());
    ListenSummary figures = summary();
    figures.forwards = forwards;
    print(m_printer.summary(figures));
}

void ReportListener::print(const QByteArray &text)
{
    // Flushed at once: the output is often a pipe read line by line.
    std::fwrite(text.constData(), 1, size_t(text.size()), m_output);
    std::fflush(m_output);
}

} // namespace Tintora::Listen
