// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "colourforwarding.h"
#include "forwardtarget.h"
#include "huepairing.h"
#include "listenoptions.h"
#include "reportlistener.h"
#include "reportprinter.h"
#include "signalwatcher.h"
#include "tintora-config.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qstring.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace Tintora::Listen;

namespace {

constexpr int ExitBindFailed = 1;
constexpr int ExitUsage = 2;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"tintora-listen"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(TINTORA_VERSION));

    ListenCommandLine commandLine;
    switch (commandLine.parse(QCoreApplication::arguments())) {
    case ListenCommandLine::Outcome::Help:
        std::fputs(qPrintable(commandLine.helpText()), stdout);
        return 0;
    case ListenCommandLine::Outcome::Version:
        std::printf("tintora-listen %s\n", qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    case ListenCommandLine::Outcome::Error:
        std::fprintf(stderr, "tintora-listen: %s\nTry \"tintora-listen --help\".\n",
                     qPrintable(commandLine.errorText()));
        return ExitUsage;
    case ListenCommandLine::Outcome::Run:
        break;
    }
    const ListenOptions &options = commandLine.options();
    if (!options.huePairBridge.isEmpty()) {
        HuePairing pairing(options.huePairBridge, options.hueCredentialsPath, stdout);
        QObject::connect(&pairing, &HuePairing::finished, &app, &QCoreApplication::exit,
                         Qt::QueuedConnection);
        pairing.start();
        return app.exec();
    }
    for (const std::shared_ptr<const ForwardTarget> &target : options.forward.targets) {
        if (const QString missing = target->unsupported(); !missing.isEmpty()) {
            std::fprintf(stderr, "tintora-listen: %s: %s\n", qPrintable(target->displayName()),
                         qPrintable(missing));
            return ExitUsage;
        }
    }

    const bool swatches = !options.receive.json &&
        ReportPrinter::terminalHasTrueColour(qgetenv("COLORTERM"), isatty(STDOUT_FILENO) == 1);
    const ReportPrinter printer(
        options.receive.json ? ReportPrinter::Format::Json : ReportPrinter::Format::Text, swatches);

    ReportListener listener(options.receive, printer, stdout);
    Tintora::SignalWatcher signalWatcher;
    signalWatcher.watch({ SIGINT, SIGTERM });
    QObject::connect(&signalWatcher, &Tintora::SignalWatcher::signalReceived, &app, &QCoreApplication::quit);
    QObject::connect(&listener, &ReportListener::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    // Only with targets: without them nothing about the listener changes.
    std::optional<ColourForwarding> forwarding;
    if (!options.forward.targets.empty()) {
        forwarding.emplace(options.forward);
        QObject::connect(&listener, &ReportListener::tickColour, &*forwarding, &ColourForwarding::forward);
    }

    if (!listener.start())
        return ExitBindFailed;
    if (forwarding)
        forwarding->start();
    app.exec();
    listener.printSummary(forwarding ? forwarding->summaries() : std::vector<ForwardTargetSummary>());
    return 0;
}
