// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "failurerun.h"
#include "forwardcolour.h"

#include <QtCore/qobject.h>
#include <QtCore/qstring.h>

#include <chrono>

namespace Tintora::Listen {

// The network end of one --forward target. It never blocks: a colour is handed to the network or
// refused at once. Why something fails it says itself, once per run of failures.
class LightSender : public QObject
{
    Q_OBJECT
public:
    // `name` is the target as the user knows it; a run of failures ends after `quiet` without one.
    LightSender(const QString &name, std::chrono::nanoseconds quiet, QObject *parent = nullptr);

    // Looks the host up and connects; what cannot be done yet is tried again later.
    virtual void start() = 0;
    // False when the colour could not go out.
    virtual bool send(const ForwardColour &colour) = 0;

protected:
    // A warning on the first failure of a run only.
    void fail(const QString &reason);
    // A line when this ends a run of failures.
    void succeed(const QString &what);
    const QString &name() const { return m_name; }

private:
    QString m_name;
    FailureRun m_failures;
};

} // namespace Tintora::Listen
