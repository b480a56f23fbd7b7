#pragma once

#include <QtCore/qobject.h>
#include <QtCore/qsocketnotifier.h>

#include <initializer_list>
#include <vector>

// Turns Unix signals into a Qt signal on the event-loop thread. The handler only writes the signal
// number into a pipe (the one thing that is safe there); a socket notifier reads it in the event loop.
// One instance per process.
class SignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit SignalWatcher(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    ~SignalWatcher() override;

Q_SIGNALS:
    void signalReceived(int signalNumber);

private:
    static void handle(int signalNumber);
    void readSignals();

    std::vector<int> m_handled;
    QSocketNotifier m_notifier;
};
