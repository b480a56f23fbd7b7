#include "keepawakeconstants.h"
#include "keepawakecontroller.h"
#include "optionparser.h"
#include "signalwatcher.h"

#include <QtCore/qcoreapplication.h>

#include <csignal>
#include <cstdio>

using namespace Tintora::KeepAwake;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    OptionParser parser;
    if (!parser.parse(QCoreApplication::arguments().mid(1))) {
        std::fprintf(stderr, "%s: %s\n%s\n", ProgramName, qPrintable(parser.errorText()), UsageText);
        return ExitUsage;
    }

    // Watching comes first, so that a signal during the bus calls still ends the hold cleanly.
    Tintora::SignalWatcher watcher;
    watcher.watch({ SIGTERM, SIGINT });

    KeepAwakeController controller(parser.options());
    QObject::connect(&watcher, &Tintora::SignalWatcher::signalReceived, &controller,
                     &KeepAwakeController::stop);
    QObject::connect(&controller, &KeepAwakeController::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (!controller.start())
        return ExitNothingHeld;
    // The event loop ends through finished(), after everything has been released.
    return app.exec();
}
