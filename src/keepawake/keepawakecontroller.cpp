// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keepawakecontroller.h"

#include "busconnector.h"
#include "desktopinhibitor.h"
#include "keepawakeconstants.h"
#include "keepawakelog.h"
#include "logininhibitor.h"
#include "screensaverinhibitor.h"

#include <algorithm>

namespace Tintora::KeepAwake {

// Takes the wanted inhibitions one after the other, holds them until a deadline or stop(), then
// releases them and emits finished() with an exit status. m_step is the state: proceed() works
// through Desktop, ScreenSaver and Login to Answered and Holding, and stop() can cut in at an
// earlier step and go to Releasing. start(), each connector that finishes and stepDone() call
// proceed(), which returns whenever it has to wait for a bus or an answer. m_heldAnything is
// settled before anything is released, since it picks the report's wording and the exit status.
KeepAwakeController::KeepAwakeController(const KeepAwakeOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &KeepAwakeController::waitForDeadline);
}

KeepAwakeController::~KeepAwakeController() = default;

void KeepAwakeController::start()
{
    // Both buses are connected at once; the inhibitors are still asked one after the other.
    const auto connectTo = [this](QDBusConnection::BusType type) {
        auto *connector = new BusConnector(type, this);
        connect(connector, &BusConnector::finished, this, &KeepAwakeController::proceed);
        connector->start();
        return connector;
    };
    // proceed() uses the bus pointers without a null check, so these conditions have to cover
    // those of its steps; the desktop and ScreenSaver steps share the session bus.
    if (m_options.wantsDesktopInhibitor() || m_options.wantsSessionInhibitor())
        m_sessionBus = connectTo(QDBusConnection::SessionBus);
    if (m_options.wantsSystemInhibitor())
        m_systemBus = connectTo(QDBusConnection::SystemBus);
    // Needed where no bus is wanted, as no connector would then call it; otherwise it returns at
    // the first bus still connecting.
    proceed();

    // The time runs from the start, whatever the buses do.
    if (m_options.timeout) {
        m_deadline = QDeadlineTimer(*m_options.timeout, Qt::CoarseTimer);
        waitForDeadline();
    }
}

void KeepAwakeController::proceed()
{
    // The flag keeps a connector that finishes during a request from starting the same step again:
    // if the system bus connects while the desktop is still being asked, this returns at once.
    while (!m_stepUnderWay) {
        switch (m_step) {
        case Step::Desktop:
            if (m_options.wantsDesktopInhibitor()) {
                // The connector's finished() calls proceed() again with m_step unchanged, so the
                // step resumes here. A bus given up on counts as finished too; its problem is
                // noted and the step passed over.
                if (!m_sessionBus->isFinished())
                    return;
                if (!m_sessionBus->connection().isConnected()) {
                    m_desktopBusProblems << m_sessionBus->problem();
                } else {
                    m_desktop = new DesktopInhibitor(m_sessionBus->connection(), this);
                    // Queued, so that stepDone() starts the next step from the event loop and not
                    // from inside the inhibitor's own code.
                    connect(m_desktop, &DesktopInhibitor::acquired, this, &KeepAwakeController::stepDone,
                            Qt::QueuedConnection);
                    connect(m_desktop, &DesktopInhibitor::released, this, &KeepAwakeController::released,
                            Qt::QueuedConnection);
                    m_stepUnderWay = true;
                    m_desktop->acquire();
                    return;
                }
            }
            m_step = Step::ScreenSaver;
            break;
        case Step::ScreenSaver:
            if (m_options.wantsSessionInhibitor()) {
                // Already finished if the desktop step waited for this bus; without that step, the
                // wait happens here.
                if (!m_sessionBus->isFinished())
                    return;
                if (!m_sessionBus->connection().isConnected()) {
                    m_screenSaverBusProblems << m_sessionBus->problem();
                } else {
                    m_screenSaver = new ScreenSaverInhibitor(m_sessionBus->connection(), this);
                    connect(m_screenSaver, &ScreenSaverInhibitor::acquired, this,
                            &KeepAwakeController::stepDone, Qt::QueuedConnection);
                    connect(m_screenSaver, &ScreenSaverInhibitor::released, this,
                            &KeepAwakeController::released, Qt::QueuedConnection);
                    m_stepUnderWay = true;
                    m_screenSaver->acquire(m_options.userActive);
                    return;
                }
            }
            m_step = Step::Login;
            break;
        case Step::Login:
            if (m_options.wantsSystemInhibitor()) {
                if (!m_systemBus->isFinished())
                    return;
                if (!m_systemBus->connection().isConnected()) {
                    m_loginBusProblems << m_systemBus->problem();
                } else {
                    m_login = new LoginInhibitor(m_systemBus->connection(), this);
                    connect(m_login, &LoginInhibitor::acquired, this, &KeepAwakeController::stepDone,
                            Qt::QueuedConnection);
                    connect(m_login, &LoginInhibitor::released, this, &KeepAwakeController::released,
                            Qt::QueuedConnection);
                    m_stepUnderWay = true;
                    m_login->acquire();
                    return;
                }
            }
            m_step = Step::Answered;
            break;
        case Step::Answered:
            // Everything has answered: what is held is held until the deadline or stop().
            m_step = Step::Holding;
            m_heldAnything = holdsAnything();
            report(QString());
            if (!m_heldAnything) {
                m_step = Step::Releasing;
                m_timer.stop();
                Q_EMIT finished(ExitNothingHeld);
            }
            return;
        case Step::Holding:
        case Step::Releasing:
            return;
        }
    }
}

void KeepAwakeController::stepDone()
{
    // An answer already queued when stop() ran still arrives here; going on would take a new
    // inhibition during the release.
    if (m_step == Step::Releasing)
        return;
    m_stepUnderWay = false;
    m_step = m_step == Step::Desktop  ? Step::ScreenSaver
        : m_step == Step::ScreenSaver ? Step::Login
                                      : Step::Answered;
    proceed();
}

void KeepAwakeController::stop()
{
    if (m_step == Step::Releasing)
        return;
    m_timer.stop();
    // Ended while still taking them: what was not had by now is reported as if it had been refused.
    if (m_step != Step::Holding) {
        // Both lines have to come before the release: DesktopInhibitor::release() makes isHeld()
        // false at once, and awaitedNow() reads m_step. With ScreenSaver held and logind asked but
        // silent, the report ends in "ended while waiting for org.freedesktop.login1" and the exit
        // status is 0.
        m_heldAnything = holdsAnything();
        report(awaitedNow());
    }
    m_step = Step::Releasing;
    // Counts the inhibitors created, held or not, since each one is released below. With the
    // desktop's and logind's created it is 2, and the second released() emits finished().
    m_releasesPending = int(bool(m_desktop)) + int(bool(m_screenSaver)) + int(bool(m_login));
    if (m_releasesPending == 0) {
        Q_EMIT finished(m_heldAnything ? ExitHeld : ExitNothingHeld);
        return;
    }
    if (m_desktop)
        m_desktop->release();
    if (m_screenSaver)
        m_screenSaver->release();
    if (m_login)
        m_login->release();
}

void KeepAwakeController::released()
{
    if (--m_releasesPending == 0)
        Q_EMIT finished(m_heldAnything ? ExitHeld : ExitNothingHeld);
}

bool KeepAwakeController::leavesBusWorkBehind() const
{
    // To be asked before this object is destroyed: the connectors are its children, and their
    // destructors wait for their threads.
    return (m_sessionBus && m_sessionBus->isStuck()) || (m_systemBus && m_systemBus->isStuck());
}

bool KeepAwakeController::holdsAnything() const
{
    return (m_desktop && m_desktop->isHeld()) || (m_screenSaver && m_screenSaver->isHeld()) ||
        (m_login && m_login->isHeld());
}

QString KeepAwakeController::awaitedNow() const
{
    // A step with no request under way is still waiting for its bus, so the bus is named instead
    // of the service.
    switch (m_step) {
    case Step::Desktop:
        return m_stepUnderWay ? QStringLiteral("the desktop's inhibitor") : QStringLiteral("the session bus");
    case Step::ScreenSaver:
        return m_stepUnderWay ? QString::fromLatin1(ScreenSaverService) : QStringLiteral("the session bus");
    case Step::Login:
        return m_stepUnderWay ? QString::fromLatin1(LoginService) : QStringLiteral("the system bus");
    case Step::Answered:
    case Step::Holding:
    case Step::Releasing:
        break;
    }
    return QString();
}

void KeepAwakeController::report(const QString &awaited)
{
    QStringList problems;
    const bool desktopHeld = m_desktop && m_desktop->isHeld();
    // Where the desktop's own inhibitor holds, a missing ScreenSaver service is nothing to report.
    if (m_options.wantsSessionInhibitor() && !desktopHeld) {
        problems << m_screenSaverBusProblems;
        if (m_screenSaver)
            problems << m_screenSaver->problems();
    }
    if (m_options.wantsSystemInhibitor()) {
        problems << m_loginBusProblems;
        if (m_login)
            problems << m_login->problems();
    }
    // A desktop without its own inhibitor is worth a word only where nothing else holds what it would have.
    if (m_options.wantsDesktopInhibitor() && !desktopHeld) {
        // With display and idle both wanted, ScreenSaver held and logind not, only idleUncovered
        // is true, and that is enough to report the desktop's problems.
        const bool displayUncovered = m_options.display && !(m_screenSaver && m_screenSaver->isHeld());
        const bool idleUncovered = m_options.idle && !(m_login && m_login->isHeld());
        if (displayUncovered || idleUncovered) {
            problems << m_desktopBusProblems;
            if (m_desktop)
                problems << m_desktop->problems();
        }
    }
    if (!awaited.isEmpty())
        problems << QStringLiteral("ended while waiting for %1").arg(awaited);
    if (problems.isEmpty())
        return;
    QString line = problems.join(QStringLiteral("; "));
    // Error texts from the bus may hold line breaks; the report stays on one line.
    line.replace(u'\n', u' ');
    qCWarning(lcKeepAwake).noquote() << (m_heldAnything ? "could not keep everything awake:"
                                                        : "could not keep anything awake:")
                                     << line;
}

void KeepAwakeController::waitForDeadline()
{
    // Rounded up, so that 0.4 ms left means waiting 1 ms more, not stopping early. The deadline is
    // read anew at each timeout, so a timer that fires a little early only starts another wait: 30
    // h goes as 24 h and then about 6 h.
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(m_deadline.remainingTimeAsDuration());
    if (remaining.count() <= 0) {
        stop();
        return;
    }
    // A single timer cannot wait for the longest holds, so those are waited for in steps.
    m_timer.start(std::min(remaining, LongestTimerStep));
}

} // namespace Tintora::KeepAwake
