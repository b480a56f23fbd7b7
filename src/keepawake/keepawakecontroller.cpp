#include "keepawakecontroller.h"

#include "keepawakeconstants.h"
#include "keepawakelog.h"

#include <QtCore/qstringlist.h>

#include <algorithm>

namespace Tintora::KeepAwake {

KeepAwakeController::KeepAwakeController(const KeepAwakeOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &KeepAwakeController::waitForDeadline);
}

KeepAwakeController::~KeepAwakeController() = default;

bool KeepAwakeController::start()
{
    QStringList problems;
    bool holdsAnything = false;

    // The desktop's own inhibitor first: where it exists, it is the one the desktop honours.
    if (m_options.wantsDesktopInhibitor()) {
        m_desktop.emplace(QDBusConnection::sessionBus());
        holdsAnything |= m_desktop->acquire();
    }
    const bool desktopHeld = m_desktop && m_desktop->isHeld();
    if (m_options.wantsSessionInhibitor()) {
        m_screenSaver.emplace(QDBusConnection::sessionBus());
        holdsAnything |= m_screenSaver->acquire(m_options.userActive);
        // Where the desktop's own inhibitor holds, a missing ScreenSaver service is nothing to report.
        if (!desktopHeld)
            problems << m_screenSaver->problems();
    }
    if (m_options.wantsSystemInhibitor()) {
        m_login.emplace(QDBusConnection::systemBus());
        holdsAnything |= m_login->acquire();
        problems << m_login->problems();
    }
    // A desktop without its own inhibitor is worth a word only where nothing else holds what it would have.
    if (m_desktop && !desktopHeld) {
        const bool displayUncovered = m_options.display && !(m_screenSaver && m_screenSaver->isHeld());
        const bool idleUncovered = m_options.idle && !(m_login && m_login->isHeld());
        if (displayUncovered || idleUncovered)
            problems << m_desktop->problems();
    }

    if (!problems.isEmpty()) {
        QString line = problems.join(QStringLiteral("; "));
        line.replace(u'\n', u' ');
        qCWarning(lcKeepAwake).noquote()
            << (holdsAnything ? "could not keep everything awake:" : "could not keep anything awake:")
            << line;
    }
    if (!holdsAnything)
        return false;

    if (m_options.timeout) {
        m_deadline = QDeadlineTimer(*m_options.timeout, Qt::CoarseTimer);
        waitForDeadline();
    }
    return true;
}

void KeepAwakeController::stop()
{
    m_timer.stop();
    if (m_desktop)
        m_desktop->release();
    if (m_screenSaver)
        m_screenSaver->release();
    if (m_login)
        m_login->release();
    Q_EMIT finished();
}

void KeepAwakeController::waitForDeadline()
{
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(m_deadline.remainingTimeAsDuration());
    if (remaining.count() <= 0) {
        stop();
        return;
    }
    // A single timer cannot wait for the longest holds, so those are waited for in steps.
    m_timer.start(std::min(remaining, LongestTimerStep));
}

} // namespace Tintora::KeepAwake
