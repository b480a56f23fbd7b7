// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "displayfailureguard.h"

#include "desktopconstants.h"
#include "desktoplog.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qstringlist.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

using namespace Qt::StringLiterals;

namespace Tintora {

DisplayFailureGuard::DisplayFailureGuard()
{
    s_held.clear();
    s_previousHandler = qInstallMessageHandler(&DisplayFailureGuard::handleMessage);
}

DisplayFailureGuard::~DisplayFailureGuard()
{
    qInstallMessageHandler(s_previousHandler);
    const QList<HeldMessage> held = std::exchange(s_held, {});
    for (const HeldMessage &message : held)
        passOn(message);
}

QString DisplayFailureGuard::failureLine()
{
    QStringList looked;
    for (const char *name : DisplayVariables) {
        looked << (qEnvironmentVariableIsSet(name)
                       ? u"%1=%2"_s.arg(QLatin1StringView(name), qEnvironmentVariable(name))
                       : u"%1 unset"_s.arg(QLatin1StringView(name)));
    }
    return QCoreApplication::translate(
               "DisplayFailureGuard",
               "%1: needs a graphical desktop session, but no display could be opened "
               "(looked at %2)")
        .arg(QLatin1StringView(ProgramName), looked.join(u", "_s));
}

void DisplayFailureGuard::handleMessage(QtMsgType type, const QMessageLogContext &context,
                                        const QString &text)
{
    if (type != QtFatalMsg) {
        s_held.append({ type, context.file, context.line, context.function, context.category, text });
        return;
    }
    // Qt's own account is what a developer needs to find out why the plugin failed.
    if (lcDesktop().isDebugEnabled()) {
        for (const HeldMessage &message : std::as_const(s_held))
            passOn(message);
        passOn({ type, context.file, context.line, context.function, context.category, text });
    }
    std::fprintf(stderr, "%s\n", qPrintable(failureLine()));
    std::fflush(stderr);
    // Straight out: the application object is half built, and nothing of ours needs tidying.
    std::_Exit(ExitNoDisplay);
}

void DisplayFailureGuard::passOn(const HeldMessage &message)
{
    const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(), message.line,
                                     message.function.isNull() ? nullptr : message.function.constData(),
                                     message.category.isNull() ? nullptr : message.category.constData());
    if (s_previousHandler)
        s_previousHandler(message.type == QtFatalMsg ? QtCriticalMsg : message.type, context, message.text);
}

} // namespace Tintora
