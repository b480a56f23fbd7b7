// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtWidgets/qmenubar.h>

class QAction;
class QMenu;

namespace Tintora {

// The application's menu bar: File with Quit, Edit with the standard editing commands, and an
// empty Help menu. Items enable themselves: Quit always, the Edit items only when the focused
// widget is a text editor they can act on; they then act on that editor.
// MainMenuBar is one of the window's control and handler names.
class MainMenuBar : public QMenuBar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainMenuBar)

public:
    explicit MainMenuBar(QWidget *parent = nullptr);

    // The one menu bar of the application, created on first use. The window that shows it
    // takes it over; once that window is gone, the next call makes a new one.
    static MainMenuBar *instance();

private:
    void updateEditActions();
    void watchFocus(QWidget *now);

    // Each item's object name is its member's name without the m_ and with a capital.
    QMenu *m_fileMenu = nullptr;
    QAction *m_fileQuit = nullptr;
    QMenu *m_editMenu = nullptr;
    QAction *m_editUndo = nullptr;
    QAction *m_editSeparator1 = nullptr;
    QAction *m_editCut = nullptr;
    QAction *m_editCopy = nullptr;
    QAction *m_editPaste = nullptr;
    QAction *m_editClear = nullptr;
    QAction *m_editSeparator2 = nullptr;
    QAction *m_editSelectAll = nullptr;
    QMenu *m_helpMenu = nullptr;

    // Connections to the focused text editor, whose changes can change what the Edit items may do.
    QList<QMetaObject::Connection> m_watchConnections;
};

} // namespace Tintora
