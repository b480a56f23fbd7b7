#include "app.h"

#include "desktopconstants.h"
#include "mainmenubar.h"
#include "platformchoice.h"
#include "tintora-config.h"

namespace Tintora {

void App::prepare()
{
    // Fractional scale factors stay fractional, so a 150 % display gets 1.5x, not 2x.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // On Wayland the window goes through XWayland where it can, to stay above the others.
    choosePlatform();
}

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QString::fromLatin1(ApplicationName));
    setApplicationVersion(QStringLiteral(TINTORA_VERSION));
    // Colours come from the desktop's palette, light or dark; nothing here overrides it.
}

App::~App()
{
    // A menu bar that no window took over is still ours.
    if (m_menuBar && !m_menuBar->parent())
        delete m_menuBar;
}

MainMenuBar *App::mainMenuBar()
{
    if (!m_menuBar)
        m_menuBar = MainMenuBar::instance();
    return m_menuBar;
}

} // namespace Tintora
