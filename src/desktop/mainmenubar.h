#pragma once

#include <QtWidgets/qmenubar.h>

class QAction;
class QMenu;

// The application's menu bar: File with Quit, Edit with the standard editing commands, and an
// empty Help menu. Items enable themselves: Quit always, the Edit items only when the focused
// widget is a text editor they can act on; they then act on that editor.
class MainMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    explicit MainMenuBar(QWidget *parent = nullptr);

    // The one menu bar of the application, created on first use. The window that shows it
    // takes it over; once that window is gone, the next call makes a new one.
    static MainMenuBar *instance();

private:
    void updateEditActions();
    void watchFocus(QWidget *now);

    QMenu *FileMenu = nullptr;
    QAction *FileQuit = nullptr;
    QMenu *EditMenu = nullptr;
    QAction *EditUndo = nullptr;
    QAction *EditSeparator1 = nullptr;
    QAction *EditCut = nullptr;
    QAction *EditCopy = nullptr;
    QAction *EditPaste = nullptr;
    QAction *EditClear = nullptr;
    QAction *EditSeparator2 = nullptr;
    QAction *EditSelectAll = nullptr;
    QMenu *HelpMenu = nullptr;

    // Connections to the focused text editor, whose changes can change what the Edit items may do.
    QList<QMetaObject::Connection> m_watchConnections;
};
