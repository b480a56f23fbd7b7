// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "filedescriptor.h"

#include <QtCore/qobject.h>
#include <QtCore/qsocketnotifier.h>

#include <initializer_list>
#include <vector>

namespace Tintora {

// Turns Unix signals into a Qt signal on the event-loop thread. The handler only writes the signal
// number into a pipe (the one thing that is safe there); a socket notifier reads it in the event loop.
// One watching instance per process.
class SignalWatcher : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SignalWatcher)

public:
    explicit SignalWatcher(QObject *parent = nullptr);
    ~SignalWatcher() override;

    // Returns false, leaving the default handling of every signal in place, when the pipe or a
    // handler cannot be set up.
    bool watch(std::initializer_list<int> signalNumbers);

Q_SIGNALS:
    // Signals that arrive together are told once, as the last of them.
    void signalReceived(int signalNumber);

private:
    void readSignals();
    void restoreDefaults();

    std::vector<int> m_handled;
    QSocketNotifier m_notifier;
};

} // namespace Tintora
