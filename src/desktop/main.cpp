#include "app.h"
#include "desktopcommandline.h"
#include "desktopconstants.h"
#include "displayfailureguard.h"
#include "screencapture.h"
#include "window1.h"

#include <QtCore/qstringlist.h>

#include <cstdio>
#include <memory>

using namespace Tintora;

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

    std::unique_ptr<App> app;
    {
        const DisplayFailureGuard guard;
        app = std::make_unique<App>(argc, argv);
    }
    Window1 window(ScreenCapture::create(), app->mainMenuBar());
    window.show();
    return app->exec();
}
