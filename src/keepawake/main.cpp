// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keepawakeconstants.h"
#include "keepawakecontroller.h"
#include "optionparser.h"
#include "signalwatcher.h"
#include "tintora-config.h"

#include <QtCore/qcoreapplication.h>

#include <csignal>
#include <cstdio>

#include <unistd.h>

using namespace Tintora::KeepAwake;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(TINTORA_VERSION));

    OptionParser parser;
    if (!parser.parse(QCoreApplication::arguments().mid(1))) {
        std::fprintf(stderr, "%s: %s\n%s\n", ProgramName, qPrintable(parser.errorText()), UsageText);
        return ExitUsage;
    }
    switch (parser.request()) {
    case OptionParser::Request::Help:
        std::printf("%s\n%s", UsageText, HelpText);
        return 0;
    case OptionParser::Request::Version:
        // Named after the tool it stands in for, so say whose it is.
        std::printf("%s (Tintora) %s\n", ProgramName, qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    case OptionParser::Request::Hold:
        break;
    }

    // Watching comes first, so that a signal during the bus calls still ends the hold cleanly.
    Tintora::SignalWatcher watcher;
    watcher.watch({ SIGTERM, SIGINT });

    KeepAwakeController controller(parser.options());
    QObject::connect(&watcher, &Tintora::SignalWatcher::signalReceived, &controller,
                     &KeepAwakeController::stop);
    QObject::connect(&controller, &KeepAwakeController::finished, &app, &QCoreApplication::exit,
                     Qt::QueuedConnection);
    controller.start();
    // The event loop ends through finished(), after everything has been released.
    const int status = app.exec();
    if (controller.leavesBusWorkBehind()) {
        // Qt's D-Bus thread waits in a bus that never answered, and Qt would wait for that thread at
        // exit. Nothing is held on that bus; what is held elsewhere was released above, and leaving
        // releases the rest (logind's lock is a descriptor, the session's services watch their holders).
        std::fflush(nullptr);
        ::_exit(status);
    }
    return status;
}
