// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "keepawakeoptions.h"

#include <QtCore/qdeadlinetimer.h>
#include <QtCore/qobject.h>
#include <QtCore/qpointer.h>
#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>
#include <QtCore/qtimer.h>

namespace Tintora::KeepAwake {

class BusConnector;
class DesktopInhibitor;
class LoginInhibitor;
class ScreenSaverInhibitor;

// Takes the inhibitors that the options ask for, holds them until the requested time has passed since
// start() (or until stop()), then releases them and reports finished(). Nothing here waits for a bus:
// the buses are connected on threads of their own and every call is answered in the event loop, so
// the deadline and stop() end the hold even while a bus does not answer.
class KeepAwakeController : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeepAwakeController)

public:
    explicit KeepAwakeController(const KeepAwakeOptions &options, QObject *parent = nullptr);
    ~KeepAwakeController() override;

    // Connects to the buses and takes what it can get, one inhibitor after the other; once all have
    // answered, what it could not get is reported in one warning line, and where nothing at all is held,
    // finished() follows at once.
    void start();
    // Releases everything early; finished() follows. While inhibitors are still being taken, what is
    // still awaited is reported with the rest.
    void stop();

    // Whether a bus connection could not be given up: then the process must end without unwinding.
    bool leavesBusWorkBehind() const;

Q_SIGNALS:
    // With the exit status: ExitHeld where anything was held, ExitNothingHeld otherwise.
    void finished(int exitStatus);

private:
    enum class Step { Desktop, ScreenSaver, Login, Answered, Holding, Releasing };

    void proceed();
    void stepDone();
    void report(const QString &awaited);
    void released();
    void waitForDeadline();
    bool holdsAnything() const;
    QString awaitedNow() const;

    KeepAwakeOptions m_options;
    Step m_step = Step::Desktop;
    bool m_stepUnderWay = false;
    bool m_heldAnything = false;
    int m_releasesPending = 0;
    // Children of this object; empty where the options do not ask for them.
    QPointer<BusConnector> m_sessionBus;
    QPointer<BusConnector> m_systemBus;
    QPointer<DesktopInhibitor> m_desktop;
    QPointer<ScreenSaverInhibitor> m_screenSaver;
    QPointer<LoginInhibitor> m_login;
    // What could not be had because the bus was not there, by inhibitor.
    QStringList m_desktopBusProblems;
    QStringList m_screenSaverBusProblems;
    QStringList m_loginBusProblems;
    QDeadlineTimer m_deadline;
    QTimer m_timer;
};

} // namespace Tintora::KeepAwake
