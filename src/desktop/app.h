#pragma once

#include <QtCore/qpointer.h>
#include <QtWidgets/qapplication.h>

class MainMenuBar;

// The application object: its name and version, and the one menu bar it shares with its window.
class App : public QApplication
{
    Q_OBJECT

public:
    // Settings that must be made before the application object exists: sharp rendering on
    // high-resolution displays at any scale factor.
    static void prepare();

    App(int &argc, char **argv);
    ~App() override;

    MainMenuBar *mainMenuBar();

private:
    QPointer<MainMenuBar> m_menuBar;
};
