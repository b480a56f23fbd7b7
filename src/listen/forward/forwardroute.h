// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardcolour.h"
#include "forwardpacer.h"
#include "forwardsummary.h"
#include "lightsender.h"

#include <QtCore/qobject.h>
#include <QtCore/qtimer.h>

#include <memory>

namespace Tintora::Listen {

// One target with its pacing: takes every new colour, decides with its pacer what goes out and when,
// hands that to its sender and counts what happened.
class ForwardRoute : public QObject
{
    Q_OBJECT
public:
    ForwardRoute(const QString &name, std::unique_ptr<LightSender> sender, const ForwardPacer &pacer,
                 QObject *parent = nullptr);

    void start();
    void offer(const ForwardColour &colour);
    const ForwardTargetSummary &summary() const { return m_summary; }

private:
    void sendDue();
    void transmit(const ForwardColour &colour, bool keepAlive, ForwardPacer::Time now);
    void schedule(ForwardPacer::Time now);

    std::unique_ptr<LightSender> m_sender;
    ForwardPacer m_pacer;
    QTimer m_timer;
    ForwardTargetSummary m_summary;
};

} // namespace Tintora::Listen
