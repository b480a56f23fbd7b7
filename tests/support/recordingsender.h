// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "reportsender.h"

#include <QtCore/qbytearray.h>
#include <QtCore/qlist.h>

#include <chrono>
#include <optional>

// A report sender that keeps the reports instead of sending them, for tests that need no network
// (the UDP sender's own tests send for real, in network namespaces). It behaves as the UDP socket does:
// a send is complete once it has gone out, reported before send() returns unless the test makes the
// network slow with completionDelay, and a failed send brings no completion. Joins and failures are
// the test's to choose, which a real network could not do on demand.
class RecordingSender final : public Tintora::ReportSender
{
    Q_OBJECT

public:
    using ReportSender::ReportSender;

    void prepare() override;
    bool joinGroup() override;
    bool send(const QByteArray &report) override;

    // Every report handed over and taken, in order.
    QList<QByteArray> sent;
    int prepared = 0;
    int joinAttempts = 0;
    // Sends handed over while an earlier one had not completed: each one breaks the pacing.
    int overlapping = 0;

    bool joinSucceeds = true;
    bool failing = false;
    // Without one, a send completes before send() returns, as a UDP socket's does.
    std::optional<std::chrono::milliseconds> completionDelay;

private:
    void complete();

    int m_inFlight = 0;
};
