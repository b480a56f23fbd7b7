#include "coloursampler.h"

#include "capturelog.h"
#include "colourreport.h"
#include "constants.h"
#include "reportlog.h"
#include "screencapture.h"
#include "wireformat.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qeventloop.h>
#include <QtCore/qvariant.h>

namespace Tintora {

ColourSampler::ColourSampler(std::unique_ptr<ScreenCapture> capture, QObject *parent)
    : QObject(parent)
    , m_capture(std::move(capture))
    , Timer_Update(this)
    , UDPSocket1(this)
{
    Timer_Update.setTimerType(Qt::PreciseTimer);
    Timer_Update.setInterval(SamplingPeriod);
    connect(&Timer_Update, &QTimer::timeout, this, &ColourSampler::Timer_Update_Action);
    Timer_Update.start();

    // The socket reports each datagram as gone out as soon as the kernel has taken it; that report
    // is the completion that paces the sends of a tick.
    connect(&UDPSocket1, &QUdpSocket::bytesWritten, this, &ColourSampler::UDPSocket1_SendComplete);
}

ColourSampler::~ColourSampler() = default;

void ColourSampler::prepareSocket()
{
    if (UDPSocket1.state() == QAbstractSocket::BoundState)
        return;
    // Sharing the port lets a listener on this machine bind it too.
    if (!UDPSocket1.bind(QHostAddress::AnyIPv4, ReportPort,
                         QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        qCWarning(lcReport).nospace()
            << "cannot bind the report socket to port " << ReportPort << ": " << UDPSocket1.errorString();
        return;
    }
    // The socket exists only once bound, so its options are set here.
    UDPSocket1.setSocketOption(QAbstractSocket::MulticastTtlOption, QVariant(MulticastTtl));
    UDPSocket1.setSocketOption(QAbstractSocket::MulticastLoopbackOption, QVariant(0));
}

void ColourSampler::Button_Start_Pressed()
{
    runningMode = !runningMode;
    m_capture->setSampling(runningMode);
    Q_EMIT runningModeChanged(runningMode);
    if (runningMode) {
        // A resting timer starts again with a tick of its own at once: the first sample comes with the
        // press instead of up to a period later, and the next ones follow at the usual pace.
        Timer_Update.start();
        Timer_Update_Action();
    } else {
        restIfIdle();
    }
}

void ColourSampler::Timer_Update_Action()
{
    if (!joined)
        joined = JoinMulticastGroup();
    if (runningMode)
        GrabScreen();
    else
        restIfIdle();
}

void ColourSampler::restIfIdle()
{
    // Stopped and joined, a tick has nothing left to do: the timer rests, so that a stopped Tintora
    // wakes nobody, until Start.
    if (joined && !runningMode)
        Timer_Update.stop();
}

bool ColourSampler::JoinMulticastGroup()
{
    // An unbound socket cannot join; asking Qt anyway would print a warning on every tick.
    const bool success = UDPSocket1.state() == QAbstractSocket::BoundState &&
        UDPSocket1.joinMulticastGroup(QHostAddress(QString::fromLatin1(MulticastGroup)));
    Q_EMIT joinAttempted(success);
    return success;
}

void ColourSampler::GrabScreen()
{
    const std::optional<QRgb> colour = m_capture->sampleMainScreen();
    if (!colour) {
        if (m_captureFailures.failed())
            qCWarning(lcCapture).noquote()
                << "cannot sample the screen, skipping samples until it works again:"
                << m_capture->errorString();
        Q_EMIT captureFailed(m_capture->failureSummary());
        return;
    }
    // A recovery is logged at the level of the failure it ends, so that a log showing one shows both.
    if (m_captureFailures.succeeded())
        qCWarning(lcCapture) << "sampling the screen again";
    Q_EMIT colourSampled(*colour);

    const QByteArray report = colourReport(*colour);
    const std::optional<QHostAddress> destination = m_destination.current();
    if (!destination) {
        if (m_destinationFailures.failed())
            qCWarning(lcReport)
                << "no broadcast-capable network interface, reports are not sent until one appears";
        return;
    }
    if (m_destinationFailures.succeeded())
        qCWarning(lcReport) << "sending reports to" << destination->toString();

    for (int copy = 0; copy < ReportCopiesPerTick; ++copy) {
        waitForSendSlot();
        sendReport(report, *destination);
    }
}

void ColourSampler::waitForSendSlot()
{
    // Where a completion is still to come, its event is awaited in the event loop, blocking rather
    // than spinning; every write is followed by a completion or counts as completed, so this ends.
    while (!Sent)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void ColourSampler::sendReport(const QByteArray &report, const QHostAddress &destination)
{
    Sent = false;
    if (UDPSocket1.writeDatagram(report, destination, ReportPort) == report.size()) {
        if (m_sendFailures.succeeded())
            qCWarning(lcReport) << "reports are being sent again";
        return;
    }
    // A failed write brings no completion: it counts as completed, or the next wait would never end.
    if (m_sendFailures.failed())
        qCWarning(lcReport).noquote()
            << "cannot send a report to" << destination.toString() << ":" << UDPSocket1.errorString();
    Sent = true;
}

void ColourSampler::UDPSocket1_SendComplete()
{
    Sent = true;
}

} // namespace Tintora
