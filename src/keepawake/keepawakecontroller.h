#pragma once

#include "desktopinhibitor.h"
#include "keepawakeoptions.h"
#include "logininhibitor.h"
#include "screensaverinhibitor.h"

#include <QtCore/qdeadlinetimer.h>
#include <QtCore/qobject.h>
#include <QtCore/qtimer.h>

#include <optional>

namespace Tintora::KeepAwake {

// Takes the inhibitors that the options ask for, holds them for the requested time (or until stop()),
// then releases them and reports finished().
class KeepAwakeController : public QObject
{
    Q_OBJECT

public:
    explicit KeepAwakeController(const KeepAwakeOptions &options, QObject *parent = nullptr);
    ~KeepAwakeController() override;

    // Takes what it can get and reports what it cannot in one warning line.
    // Returns false when nothing at all is held; then there is nothing to wait for.
    bool start();
    // Releases everything early; finished() follows.
    void stop();

Q_SIGNALS:
    void finished();

private:
    void waitForDeadline();

    KeepAwakeOptions m_options;
    std::optional<DesktopInhibitor> m_desktop;
    std::optional<ScreenSaverInhibitor> m_screenSaver;
    std::optional<LoginInhibitor> m_login;
    QDeadlineTimer m_deadline;
    QTimer m_timer;
};

} // namespace Tintora::KeepAwake
