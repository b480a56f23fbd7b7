// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardclock.h"
#include "forwardcolour.h"

#include <optional>

namespace Tintora::Listen {

// When a target hears a colour. Pure bookkeeping over times from one monotonic clock:
// - a colour the target already has is skipped as a repeat;
// - a new colour goes at once, unless the last update went less than the minimum interval ago; then it
//   waits until the interval is up, and a newer colour that comes meanwhile takes its place;
// - with a keep-alive period, the target's colour goes again when that long has passed without an update,
//   so that lights with a timeout do not fall back while the screen is still;
// - after a failed update the target counts as having no colour, so the next report tries again.
class ForwardPacer
{
public:
    using Time = ForwardTime;

    enum class Action {
        Send, // send the colour now, then call sent()
        Repeat, // the target has it already (or is about to get it)
        Held, // it waits for the interval to pass; takeDue() hands it out
    };
    struct Offer
    {
        Action action;
        // A held colour that never went out because this one took its place.
        bool replacedHeld = false;
    };
    struct Due
    {
        ForwardColour colour;
        bool keepAlive = false;
    };

    ForwardPacer(Time minInterval, std::optional<Time> keepAlive);

    Offer offer(const ForwardColour &colour, Time now);
    // When takeDue() next has something to hand out; nullopt when nothing waits.
    std::optional<Time> nextDue() const;
    // The held colour once the interval is up, else the keep-alive once it is due.
    std::optional<Due> takeDue(Time now);
    // Records an update that was sent (delivered) or could not be (not delivered).
    void sent(const ForwardColour &colour, Time now, bool delivered);

private:
    Time m_minInterval;
    std::optional<Time> m_keepAlive;
    std::optional<ForwardColour> m_current;
    std::optional<ForwardColour> m_held;
    std::optional<Time> m_lastUpdate;
};

} // namespace Tintora::Listen
