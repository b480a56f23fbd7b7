// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "lightsender.h"

#include "forwardclock.h"
#include "forwardlog.h"

namespace Tintora::Listen {

// Turns the outcomes of sends into log lines. fail() and succeed() each give the current
// forwardNow() time to one shared FailureRun, and its answer decides whether a line is written, so
// most repeated calls can pass silently.
LightSender::LightSender(const QString &name, std::chrono::nanoseconds quiet, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_failures(quiet)
{ }

void LightSender::fail(const QString &reason)
{
    if (m_failures.failed(forwardNow()))
        qCWarning(lcForward, "%s: %s (said once until it works again)", qPrintable(m_name),
                  qPrintable(reason));
}

void LightSender::succeed(const QString &what)
{
    if (m_failures.succeeded(forwardNow()))
        qCInfo(lcForward, "%s: %s", qPrintable(m_name), qPrintable(what));
}

} // namespace Tintora::Listen
