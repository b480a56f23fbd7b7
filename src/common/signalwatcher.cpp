// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "signalwatcher.h"

#include "commonlog.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Tintora {

namespace {

// Read end and write end of the self-pipe; the handler can reach nothing but globals.
FileDescriptor s_readEnd;
int s_writeEnd = -1;

extern "C" void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a pending signal, so a lost byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(s_writeEnd, &byte, sizeof byte);
    errno = savedErrno;
}

} // namespace

SignalWatcher::SignalWatcher(QObject *parent)
    : QObject(parent)
    , m_notifier(QSocketNotifier::Read)
{
    connect(&m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::readSignals);
}

SignalWatcher::~SignalWatcher()
{
    if (!s_readEnd.isValid() || !m_notifier.isValid())
        return;
    // Handlers go first, so that none writes into a pipe that is about to close.
    restoreDefaults();
    m_notifier.setEnabled(false);
    FileDescriptor writeEnd(s_writeEnd);
    s_writeEnd = -1;
    s_readEnd.reset();
}

bool SignalWatcher::watch(std::initializer_list<int> signalNumbers)
{
    if (m_notifier.isValid() || s_readEnd.isValid()) {
        qCWarning(lcUnix, "signals are already being watched");
        return false;
    }
    int ends[2] = { -1, -1 };
    // The notifier is never given a descriptor that does not exist.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcUnix, "cannot create the signal pipe: %s", std::strerror(errno));
        return false;
    }
    s_readEnd.reset(ends[0]);
    s_writeEnd = ends[1];

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : signalNumbers) {
        if (::sigaction(signalNumber, &action, nullptr) != 0) {
            qCWarning(lcUnix, "cannot handle signal %d: %s", signalNumber, std::strerror(errno));
            restoreDefaults();
            FileDescriptor writeEnd(s_writeEnd);
            s_writeEnd = -1;
            s_readEnd.reset();
            return false;
        }
        m_handled.push_back(signalNumber);
    }

    m_notifier.setSocket(s_readEnd.get());
    m_notifier.setEnabled(true);
    return true;
}

void SignalWatcher::restoreDefaults()
{
    for (const int signalNumber : m_handled)
        std::signal(signalNumber, SIG_DFL);
    m_handled.clear();
}

void SignalWatcher::readSignals()
{
    unsigned char byte = 0;
    int last = 0;
    while (::read(s_readEnd.get(), &byte, sizeof byte) == sizeof byte) {
        qCDebug(lcUnix, "received signal %d", int(byte));
        last = byte;
    }
    if (last != 0)
        Q_EMIT signalReceived(last);
}

} // namespace Tintora
