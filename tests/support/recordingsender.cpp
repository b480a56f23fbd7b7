// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "recordingsender.h"

#include <QtCore/qtimer.h>

// Keeps accepted reports in memory and signals their completion, at once or after a delay.
void RecordingSender::prepare()
{
    ++prepared;
}

bool RecordingSender::joinGroup()
{
    ++joinAttempts;
    return joinSucceeds;
}

bool RecordingSender::send(const QByteArray &report)
{
    if (failing)
        return false;
    if (m_inFlight > 0)
        ++overlapping;
    sent << report;
    ++m_inFlight;
    if (completionDelay)
        QTimer::singleShot(*completionDelay, this, &RecordingSender::complete);
    else
        complete();
    return true;
}

void RecordingSender::complete()
{
    // Lowered before the signal, so a slot that sends again from sendComplete() does not count the
    // finished send as overlapping.
    --m_inFlight;
    Q_EMIT sendComplete();
}
