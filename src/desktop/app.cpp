// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app.h"

#include "desktopconstants.h"
#include "mainmenubar.h"
#include "platformchoice.h"
#include "tintora-config.h"

namespace Tintora {

void App::prepare()
{
    // Desktops match windows to the desktop entry by this id: on Wayland through the desktop file
    // name, on X11 through the window class, which Qt takes from the application name.
    setApplicationName(QStringLiteral(TINTORA_APP_ID));
    setApplicationDisplayName(QString::fromLatin1(Tintora::ApplicationName));
    setDesktopFileName(QStringLiteral(TINTORA_APP_ID));
    setApplicationVersion(QStringLiteral(TINTORA_VERSION));
    // Fractional scale factors stay fractional, so a 150 % display gets 1.5x, not 2x.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // On Wayland the window goes through XWayland where it can, to stay above the others.
    choosePlatform();
    // On X11 each repaint then costs no round trip to the X server.
    preferPlainX11Flushes();
}

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setWindowIcon(applicationIcon());
    // Colours come from the desktop's palette, light or dark; nothing here overrides it.
}

App::~App()
{
    // A menu bar that no window took over is still ours.
    if (m_menuBar && !m_menuBar->parent())
        delete m_menuBar;
}

QIcon App::applicationIcon()
{
    return QIcon::fromTheme(QStringLiteral(TINTORA_APP_ID),
                            QIcon(QString::fromLatin1(Tintora::BundledIconPath)));
}

MainMenuBar *App::mainMenuBar()
{
    if (!m_menuBar)
        m_menuBar = MainMenuBar::instance();
    return m_menuBar;
}

} // namespace Tintora
