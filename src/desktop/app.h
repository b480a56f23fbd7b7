// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qpointer.h>
#include <QtGui/qicon.h>
#include <QtWidgets/qapplication.h>

namespace Tintora {

class MainMenuBar;

// The application object: its name and version, and the one menu bar it shares with its window.
// App is one of the window's control and handler names.
class App : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(App)

public:
    // Settings that must be made before the application object exists: the application's name,
    // version and id, which --version and the window system read, and sharp rendering on
    // high-resolution displays at any scale factor.
    static void prepare();

    // The icon from the desktop's icon theme, or the one built into the executable where the theme
    // lacks it.
    static QIcon applicationIcon();

    App(int &argc, char **argv);
    ~App() override;

    MainMenuBar *mainMenuBar();

private:
    QPointer<MainMenuBar> m_menuBar;
};

} // namespace Tintora
