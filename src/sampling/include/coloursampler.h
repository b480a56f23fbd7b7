// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "failurestreak.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qobject.h>
#include <QtGui/qrgb.h>

#include <memory>

namespace Tintora {

class ReportSender;
class ScreenCapture;

// The sampling and reporting cycle, one tick at a time: every tick joins the multicast group until a
// join succeeds and, while sampling is on, samples the screen and hands the colour to the report
// sender as a report, twice. Each copy goes out once the sender has completed the one before; a tick
// never waits for that, so no event is ever handled inside a tick. Whoever owns the cycle calls tick()
// at the sampling period while needsTicks(); it tells what to show through signals and has no widgets.
class ColourSampler : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColourSampler)

public:
    // The sender must outlive the sampler.
    ColourSampler(std::unique_ptr<ScreenCapture> capture, ReportSender &sender, QObject *parent = nullptr);
    ~ColourSampler() override;

    bool isRunning() const { return m_running; }
    bool isJoined() const { return m_joined; }
    // Whether a tick has work: while the join is still to succeed or sampling is on.
    bool needsTicks() const { return !m_joined || m_running; }

    // Switches sampling on or off; the next tick follows the new state.
    void setRunning(bool running);
    // One tick of the cycle. A sample that falls due while the previous report still waits to be
    // handed over is taken as soon as it has been.
    void tick();

Q_SIGNALS:
    void runningChanged(bool running);
    // A new sample: the window fills the swatch with it and shows its value texts.
    void colourSampled(QRgb colour);
    // A tick whose sample failed: why, in plain words for the window. Nothing is sent for it. When the
    // screen source refused to start, sampling has been switched off just before.
    void captureFailed(const QString &summary);

private:
    // The cycle's two steps, under the names the window's operations have always had: the join until it
    // succeeds, and the sample, shown and reported.
    void JoinMulticastGroup();
    void GrabScreen();
    // Hands over the copies still to go, each once the one before has completed.
    void sendPendingCopies();
    void completeSend();

    bool m_running = false;
    bool m_joined = false;
    // A copy has been handed over and its completion is still to come.
    bool m_awaitingCompletion = false;
    // The report of the latest sample and how many of its copies are still to be handed over.
    QByteArray m_report;
    int m_copiesLeft = 0;
    // Guards sendPendingCopies() against a completion reported from inside send().
    bool m_sending = false;
    // A sample fell due while copies were left; it is taken once they have been handed over.
    bool m_sampleDue = false;

    std::unique_ptr<ScreenCapture> m_capture;
    ReportSender &m_sender;

    FailureStreak m_captureFailures;
};

} // namespace Tintora
