#pragma once

#include <QtCore/qobject.h>
#include <QtCore/qsocketnotifier.h>

namespace Tintora::KeepAwake {

// Turns SIGTERM and SIGINT into a signal on the event loop. The handler only writes the signal number
// into a pipe; everything else happens when the event loop reads it. One instance at a time.
class TerminationWatcher : public QObject
{
    Q_OBJECT

public:
    explicit TerminationWatcher(QObject *parent = nullptr);
    ~TerminationWatcher() override;

    // Returns false, leaving the default handling in place, when the pipe or the handlers cannot be set up.
    bool install();

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readPendingSignals();

    QSocketNotifier m_notifier;
    bool m_installed = false;
};

} // namespace Tintora::KeepAwake
