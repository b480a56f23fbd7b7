// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "forwardroute.h"

#include "forwardclock.h"

#include <algorithm>
#include <chrono>

namespace Tintora::Listen {

ForwardRoute::ForwardRoute(const QString &name, std::unique_ptr<LightSender> sender,
                           const ForwardPacer &pacer, QObject *parent)
    : QObject(parent)
    , m_sender(std::move(sender))
    , m_pacer(pacer)
    , m_timer(this)
{
    m_summary.target = name;
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ForwardRoute::sendDue);
}

void ForwardRoute::start()
{
    m_sender->start();
}

void ForwardRoute::offer(const ForwardColour &colour)
{
    const ForwardPacer::Time time = forwardNow();
    const ForwardPacer::Offer offer = m_pacer.offer(colour, time);
    if (offer.replacedHeld)
        ++m_summary.replaced;
    switch (offer.action) {
    case ForwardPacer::Action::Send:
        transmit(colour, false, time);
        break;
    case ForwardPacer::Action::Repeat:
        ++m_summary.repeats;
        break;
    case ForwardPacer::Action::Held:
        break;
    }
    // Needed after a repeat as well: it may have voided the held change, and the timer then has to
    // move to the keep-alive or stop.
    schedule(time);
}

void ForwardRoute::sendDue()
{
    const ForwardPacer::Time time = forwardNow();
    if (const std::optional<ForwardPacer::Due> due = m_pacer.takeDue(time))
        transmit(due->colour, due->keepAlive, time);
    // The timer is single-shot, so without this the keep-alives would end after the first one.
    schedule(time);
}

void ForwardRoute::transmit(const ForwardColour &colour, bool keepAlive, ForwardPacer::Time now)
{
    const bool delivered = m_sender->send(colour);
    // Has to come before schedule(), since nextDue() counts from the update recorded here. After a
    // failure no keep-alive is due, and the next try waits for a new offer.
    m_pacer.sent(colour, now, delivered);
    if (!delivered) {
        // A keep-alive that fails counts as an error only, so keepAlives is always part of sent.
        ++m_summary.errors;
        return;
    }
    ++m_summary.sent;
    if (keepAlive)
        ++m_summary.keepAlives;
}

void ForwardRoute::schedule(ForwardPacer::Time now)
{
    const std::optional<ForwardPacer::Time> due = m_pacer.nextDue();
    if (!due) {
        m_timer.stop();
        return;
    }
    // Rounded up, so that the pacer finds the time has come when the timer fires.
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(std::max(*due - now, ForwardPacer::Time::zero()));
    // Replaces any pending wait. With 59.3 ms left it waits 60 ms; a time already past gives 0 and
    // fires from the event loop.
    m_timer.start(wait);
}

} // namespace Tintora::Listen
