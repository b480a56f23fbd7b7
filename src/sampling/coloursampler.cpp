// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "coloursampler.h"

#include "colourreport.h"
#include "reportsender.h"
#include "samplingconstants.h"
#include "samplinglog.h"
#include "screencapture.h"

namespace Tintora {

ColourSampler::ColourSampler(std::unique_ptr<ScreenCapture> capture, ReportSender &sender, QObject *parent)
    : QObject(parent)
    , m_capture(std::move(capture))
    , m_sender(sender)
{
    connect(&m_sender, &ReportSender::sendComplete, this, &ColourSampler::completeSend);
}

ColourSampler::~ColourSampler() = default;

void ColourSampler::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    m_capture->setSampling(running);
    Q_EMIT runningChanged(running);
}

void ColourSampler::tick()
{
    if (!m_joined)
        JoinMulticastGroup();
    if (m_running)
        GrabScreen();
}

void ColourSampler::JoinMulticastGroup()
{
    m_joined = m_sender.joinGroup();
}

void ColourSampler::GrabScreen()
{
    // The previous report goes out whole before the next sample: its copies stay a pair on the wire.
    if (m_copiesLeft > 0) {
        m_sampleDue = true;
        return;
    }
    const std::optional<QRgb> colour = m_capture->sampleMainScreen();
    if (!colour) {
        if (m_captureFailures.failed())
            qCWarning(lcSampling).noquote()
                << "cannot sample the screen, skipping samples until it works again:"
                << m_capture->errorString();
        // A source that refused to start delivers nothing until Start: sampling goes off, which the
        // window shows as Start, and the reason stays on show.
        if (m_capture->refusedToStart())
            setRunning(false);
        Q_EMIT captureFailed(m_capture->failureSummary());
        return;
    }
    // A recovery is logged at the level of the failure it ends, so that a log showing one shows both.
    if (m_captureFailures.succeeded())
        qCWarning(lcSampling) << "sampling the screen again";
    Q_EMIT colourSampled(*colour);

    m_report = colourReport(*colour);
    m_copiesLeft = ReportCopiesPerTick;
    sendPendingCopies();
}

void ColourSampler::sendPendingCopies()
{
    // A sender that completes before send() returns comes back here through completeSend(); the loop
    // below carries on instead, so that the copies never nest.
    if (m_sending)
        return;
    m_sending = true;
    while (m_copiesLeft > 0 && !m_awaitingCompletion) {
        --m_copiesLeft;
        m_awaitingCompletion = true;
        // A failed send brings no completion: it counts as completed, or no copy would follow it.
        if (!m_sender.send(m_report))
            m_awaitingCompletion = false;
    }
    m_sending = false;
    if (m_copiesLeft == 0 && m_sampleDue) {
        m_sampleDue = false;
        if (m_running)
            GrabScreen();
    }
}

void ColourSampler::completeSend()
{
    m_awaitingCompletion = false;
    sendPendingCopies();
}

} // namespace Tintora
