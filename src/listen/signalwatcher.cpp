#include "signalwatcher.h"

#include "listenlog.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Read end and write end of the self-pipe; the handler can reach nothing but globals.
int s_pipe[2] = { -1, -1 };

int makePipe()
{
    if (pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcListen, "cannot create the signal pipe: %s", std::strerror(errno));
        return -1;
    }
    return s_pipe[0];
}

} // namespace

SignalWatcher::SignalWatcher(std::initializer_list<int> signalNumbers, QObject *parent)
    : QObject(parent)
    , m_notifier(makePipe(), QSocketNotifier::Read)
{
    if (s_pipe[0] < 0)
        return;
    connect(&m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::readSignals);
    struct sigaction action = {};
    action.sa_handler = &SignalWatcher::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : signalNumbers) {
        if (sigaction(signalNumber, &action, nullptr) == 0) {
            m_handled.push_back(signalNumber);
        } else {
            qCWarning(lcListen, "cannot handle signal %d: %s", signalNumber, std::strerror(errno));
        }
    }
}

SignalWatcher::~SignalWatcher()
{
    // Handlers go first, so that none writes into a pipe that is about to close.
    for (const int signalNumber : m_handled)
        std::signal(signalNumber, SIG_DFL);
    m_notifier.setEnabled(false);
    for (int &fd : s_pipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

void SignalWatcher::handle(int signalNumber)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a pending signal, so a lost byte loses nothing.
    [[maybe_unused]] const ssize_t written = write(s_pipe[1], &byte, sizeof byte);
    errno = savedErrno;
}

void SignalWatcher::readSignals()
{
    unsigned char byte = 0;
    while (read(s_pipe[0], &byte, sizeof byte) == sizeof byte) {
        qCDebug(lcListen, "received signal %d", int(byte));
        Q_EMIT signalReceived(int(byte));
    }
}
