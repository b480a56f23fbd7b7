// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app.h"
#include "desktopcommandline.h"
#include "desktopconstants.h"
#include "displayfailureguard.h"
#include "sampledscreen.h"
#include "screencapture.h"
#include "sessionbuscheck.h"
#include "singleinstance.h"
#include "window1.h"
#include "windowplace.h"

#include <QtCore/qstringlist.h>

#include <cstdio>
#include <memory>
#include <utility>

using namespace Tintora;

namespace {

// The window comes forward: shown if hidden, restored if minimised, raised and given the focus where
// the window manager lets it.
void bringForward(Window1 &window)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

int main(int argc, char **argv)
{
    using namespace Tintora;
    App::prepare();

    // Read before the application object exists, which needs a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    DesktopCommandLine commandLine;
    switch (commandLine.parse(arguments)) {
    case DesktopCommandLine::Outcome::Help:
        std::fputs(qPrintable(commandLine.helpText()), stdout);
        return 0;
    case DesktopCommandLine::Outcome::Version:
        std::printf("%s %s\n", ProgramName, qPrintable(App::applicationVersion()));
        return 0;
    case DesktopCommandLine::Outcome::Error:
        std::fprintf(stderr, "%s: %s\nTry \"%s --help\".\n", ProgramName, qPrintable(commandLine.errorText()),
                     ProgramName);
        return ExitUsage;
    case DesktopCommandLine::Outcome::Run:
        break;
    }

    // Before the application object, whose start-up already waits on the session bus.
    SessionBusCheck::setAsideIfSilent();

    std::unique_ptr<App> app;
    {
        const DisplayFailureGuard guard;
        app = std::make_unique<App>(argc, argv);
    }

    // A Tintora that runs already takes the request over, before anything here opens a window or a
    // socket.
    SingleInstance instance;
    if (instance.claim(commandLine.startSampling()) == SingleInstance::Role::HandedOver)
        return 0;

    SampledScreen::choose(commandLine.screenName());
    std::unique_ptr<ScreenCapture> capture = ScreenCapture::create();
    // Only the screens connected now are known. Where the capture names none, the user picks the
    // screen elsewhere, and the capture has said that the name is ignored.
    const QStringList screens = capture->screenNames();
    if (SampledScreen::isNamed() && !screens.isEmpty() && !screens.contains(SampledScreen::chosenName())) {
        std::fprintf(stderr, "%s: no screen is named \"%s\"; the screens are: %s\n", ProgramName,
                     qPrintable(SampledScreen::chosenName()), qPrintable(screens.join(u", ")));
        return ExitUsage;
    }

    Window1 window(std::move(capture), app->mainMenuBar());
    WindowPlace place(&window);
    place.restore();
    QObject::connect(&instance, &SingleInstance::activateRequested, &window,
                     [&window] { bringForward(window); });
    QObject::connect(&instance, &SingleInstance::startRequested, &window, [&window] {
        bringForward(window);
        window.startSampling();
    });
    window.show();
    if (commandLine.startSampling())
        window.startSampling();
    return app->exec();
}
