/*
 * Carries a termination signal from the asynchronous handler to the event loop through a
 * non-blocking pipe. install() creates the pipe, then sets the handlers and enables the notifier
 * last; from then on each wake-up drains the pipe in readPendingSignals(). The pipe is shared by
 * the whole process because a signal handler gets no object to work on, and its read end also
 * shows whether a watcher is already installed.
 */
#include "terminationwatcher.h"

#include "keepawakelog.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Tintora::KeepAwake {

namespace {
constexpr std::array WatchedSignals { SIGTERM, SIGINT };

// Read end and write end of the self-pipe; the handler may only touch the write end.
int s_pipe[2] = { -1, -1 };

extern "C" void onTerminationSignal(int signalNumber)
{
    // write() may change errno, and the interrupted code may be just about to read it.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[1], &byte, 1);
    errno = savedErrno;
}

void closePipe()
{
    for (int &fd : s_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
} // namespace

TerminationWatcher::TerminationWatcher(QObject *parent)
    : QObject(parent)
    , m_notifier(QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &TerminationWatcher::readPendingSignals);
}

TerminationWatcher::~TerminationWatcher()
{
    if (!m_installed)
        return;
    // The handlers go before the pipe, or a late signal would write to a closed descriptor.
    for (const int signalNumber : WatchedSignals)
        std::signal(signalNumber, SIG_DFL);
    m_notifier.setEnabled(false);
    closePipe();
}

bool TerminationWatcher::install()
{
    if (m_installed || s_pipe[0] >= 0)
        return m_installed;
    // O_NONBLOCK keeps the handler from blocking on a full pipe and lets the read loop end on an
    // empty one.
    if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcKeepAwake) << "cannot watch for termination signals:" << std::strerror(errno);
        return false;
    }

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : WatchedSignals) {
        if (::sigaction(signalNumber, &action, nullptr) != 0) {
            qCWarning(lcKeepAwake) << "cannot watch for termination signals:" << std::strerror(errno);
            for (const int installed : WatchedSignals)
                std::signal(installed, SIG_DFL);
            closePipe();
            return false;
        }
    }

    m_notifier.setSocket(s_pipe[0]);
    m_notifier.setEnabled(true);
    m_installed = true;
    return true;
}

void TerminationWatcher::readPendingSignals()
{
    unsigned char byte = 0;
    int last = 0;
    // Signals that piled up give one emission, with the number written last.
    while (::read(s_pipe[0], &byte, 1) == 1)
        last = byte;
    if (last != 0)
        Q_EMIT terminationRequested(last);
}

} // namespace Tintora::KeepAwake
