// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainmenubar.h"

#include "desktopconstants.h"

#include <QtCore/qpointer.h>
#include <QtGui/qclipboard.h>
#include <QtGui/qkeysequence.h>
#include <QtGui/qtextcursor.h>
#include <QtGui/qtextdocument.h>
#include <QtWidgets/qapplication.h>
#include <QtWidgets/qlineedit.h>
#include <QtWidgets/qmenu.h>
#include <QtWidgets/qplaintextedit.h>
#include <QtWidgets/qtextedit.h>

#include <variant>

using namespace Qt::StringLiterals;

namespace Tintora {

namespace {

// The standard editing commands on whichever kind of text editor has the focus.
class EditTarget
{
    // Calls onLine for a line edit and onText for either multi-line editor; without an editor it
    // does nothing and yields the result type's default (false).
    template<typename OnLine, typename OnText> auto visit(OnLine onLine, OnText onText) const
    {
        using Result = decltype(onLine(static_cast<QLineEdit *>(nullptr)));
        // The closure names its return type, so each alternative yields the same type, as
        // std::visit demands. With void actions Result() is simply void, and with bool queries it
        // is false.
        return std::visit(
            [&](auto editor) -> Result {
                using Editor = decltype(editor);
                // The choice is made at compile time and the branches not taken are dropped, so
                // onLine need not accept a QTextEdit and onText never sees a QLineEdit.
                if constexpr (std::is_same_v<Editor, std::monostate>) {
                    return Result();
                } else if constexpr (std::is_same_v<Editor, QLineEdit *>) {
                    return onLine(editor);
                } else {
                    return onText(editor);
                }
            },
            m_editor);
    }

public:
    // qobject_cast gives null for a null widget as well as for one of another class, so both leave
    // m_editor at std::monostate, which means no editor.
    explicit EditTarget(QWidget *widget)
    {
        if (auto *line = qobject_cast<QLineEdit *>(widget))
            m_editor = line;
        else if (auto *text = qobject_cast<QTextEdit *>(widget))
            m_editor = text;
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
            m_editor = plain;
    }

    bool isEditor() const { return !std::holds_alternative<std::monostate>(m_editor); }

    // A line edit reports its undo state itself, while the multi-line editors keep their undo
    // stack in the document. Read-only editors count as having nothing to undo.
    bool canUndo() const
    {
        return visit([](QLineEdit *e) { return !e->isReadOnly() && e->isUndoAvailable(); },
                     [](auto *e) { return !e->isReadOnly() && e->document()->isUndoAvailable(); });
    }
    bool canCopy() const
    {
        // A password field never gives its text away.
        return visit([](QLineEdit *e) { return e->hasSelectedText() && e->echoMode() == QLineEdit::Normal; },
                     [](auto *e) { return e->textCursor().hasSelection(); });
    }
    // Going through canCopy() also rules out cutting from a password field, since a cut would put
    // its text on the clipboard.
    bool canCut() const { return canCopy() && !isReadOnly(); }
    // This tests the selection itself rather than canCopy(), because deleting reveals nothing: a
    // selection in a writable password field can be deleted though it cannot be cut.
    bool canDelete() const
    {
        return !isReadOnly() &&
            visit([](QLineEdit *e) { return e->hasSelectedText(); },
                  [](auto *e) { return e->textCursor().hasSelection(); });
    }
    // The isEditor() test is needed because isReadOnly() is false without an editor, which alone
    // would enable Paste everywhere. Only text counts: a clipboard that offers just an image
    // leaves Paste disabled.
    bool canPaste() const
    {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        return isEditor() && !isReadOnly() && clipboard && !clipboard->text().isEmpty();
    }
    bool canSelectAll() const
    {
        return visit([](QLineEdit *e) { return !e->text().isEmpty(); },
                     [](auto *e) { return !e->document()->isEmpty(); });
    }

    void undo()
    {
        visit([](QLineEdit *e) { e->undo(); }, [](auto *e) { e->undo(); });
    }
    void cut()
    {
        visit([](QLineEdit *e) { e->cut(); }, [](auto *e) { e->cut(); });
    }
    void copy()
    {
        visit([](QLineEdit *e) { e->copy(); }, [](auto *e) { e->copy(); });
    }
    void paste()
    {
        visit([](QLineEdit *e) { e->paste(); }, [](auto *e) { e->paste(); });
    }
    // Without a selection QLineEdit::del() removes the character after the cursor, whereas
    // removeSelectedText() does nothing; canDelete() keeps the menu item disabled in that case.
    // textCursor() returns a copy, but editing through it changes the editor's own document.
    void deleteSelection()
    {
        visit([](QLineEdit *e) { e->del(); }, [](auto *e) { e->textCursor().removeSelectedText(); });
    }
    void selectAll()
    {
        visit([](QLineEdit *e) { e->selectAll(); }, [](auto *e) { e->selectAll(); });
    }

private:
    // False also when there is no editor, so callers need another condition that fails then, such
    // as a selection or isEditor().
    bool isReadOnly() const
    {
        return visit([](QLineEdit *e) { return e->isReadOnly(); }, [](auto *e) { return e->isReadOnly(); });
    }

    // std::monostate comes first so that a default-constructed variant holds no editor. The
    // pointers are not owned and do not notice an editor's deletion, so a target is made for one
    // use and not kept.
    std::variant<std::monostate, QLineEdit *, QTextEdit *, QPlainTextEdit *> m_editor;
};

// Looks the focus up afresh at each call; no focused widget gives a target without an editor.
EditTarget focusedEditor()
{
    return EditTarget(QApplication::focusWidget());
}

QKeySequence quitShortcut()
{
    // Not every desktop defines a standard quit key; the shortcut must exist everywhere.
    const QList<QKeySequence> standard = QKeySequence::keyBindings(QKeySequence::Quit);
    return standard.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Q) : standard.constFirst();
}

// The menu owns the action it returns. The object name has to follow the rule stated at the
// members in the header, as "FileQuit" does for m_fileQuit.
QAction *newItem(QMenu *menu, const char *name, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QAction *newSeparator(QMenu *menu, const char *name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

QMenu *newMenu(QMenuBar *bar, const char *name, const QString &title)
{
    QMenu *menu = bar->addMenu(title);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

MainMenuBar::MainMenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    setObjectName(u"MainMenuBar"_s);

    m_fileMenu = newMenu(this, "FileMenu", tr("&File"));
    m_fileQuit = newItem(m_fileMenu, "FileQuit", tr("&Quit"));
    m_fileQuit->setShortcut(quitShortcut());
    // On macOS this role moves the item to the application menu.
    m_fileQuit->setMenuRole(QAction::QuitRole);
    // The standard quit: every window is asked to close, then the event loop ends with status 0.
    connect(m_fileQuit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);

    m_editMenu = newMenu(this, "EditMenu", tr("&Edit"));
    m_editUndo = newItem(m_editMenu, "EditUndo", tr("&Undo"));
    // setShortcuts() takes every key the platform binds to the command, where setShortcut() above
    // takes a single one.
    m_editUndo->setShortcuts(QKeySequence::Undo);
    m_editSeparator1 = newSeparator(m_editMenu, "EditSeparator1");
    m_editCut = newItem(m_editMenu, "EditCut", tr("Cu&t"));
    m_editCut->setShortcuts(QKeySequence::Cut);
    m_editCopy = newItem(m_editMenu, "EditCopy", tr("&Copy"));
    m_editCopy->setShortcuts(QKeySequence::Copy);
    m_editPaste = newItem(m_editMenu, "EditPaste", tr("&Paste"));
    m_editPaste->setShortcuts(QKeySequence::Paste);
    // This item has no shortcut, so the Delete key goes to the focused widget as usual.
    m_editClear = newItem(m_editMenu, "EditClear", tr("&Delete"));
    m_editSeparator2 = newSeparator(m_editMenu, "EditSeparator2");
    m_editSelectAll = newItem(m_editMenu, "EditSelectAll", tr("Select &All"));
    m_editSelectAll->setShortcuts(QKeySequence::SelectAll);

    // Each handler finds the editor when it is triggered, so no editor pointer is stored that
    // could outlive its widget. With this as context the connections end with the menu bar.
    connect(m_editUndo, &QAction::triggered, this, [] { focusedEditor().undo(); });
    connect(m_editCut, &QAction::triggered, this, [] { focusedEditor().cut(); });
    connect(m_editCopy, &QAction::triggered, this, [] { focusedEditor().copy(); });
    connect(m_editPaste, &QAction::triggered, this, [] { focusedEditor().paste(); });
    connect(m_editClear, &QAction::triggered, this, [] { focusedEditor().deleteSelection(); });
    connect(m_editSelectAll, &QAction::triggered, this, [] { focusedEditor().selectAll(); });

    m_helpMenu = newMenu(this, "HelpMenu", tr("&Help"));

    // Automatic enabling: re-judge the Edit items whenever what they would act on may have changed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { watchFocus(now); });
    // Some changes send none of the watched signals, such as an editor turning read-only while it
    // has the focus; judging again on opening catches them.
    connect(m_editMenu, &QMenu::aboutToShow, this, &MainMenuBar::updateEditActions);
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &MainMenuBar::updateEditActions);
    // focusChanged reports only later changes, so the starting state is set here. It must come
    // after all Edit items are created, because updateEditActions() dereferences them.
    watchFocus(QApplication::focusWidget());
}

// The QPointer turns null when the menu bar is deleted, which is what makes the next call build
// another. It is created without a parent and the pointer does not own it.
MainMenuBar *MainMenuBar::instance()
{
    static QPointer<MainMenuBar> menuBar;
    if (!menuBar)
        menuBar = new MainMenuBar;
    return menuBar;
}

void MainMenuBar::watchFocus(QWidget *now)
{
    // Dropping the old connections first keeps at most one editor watched. Otherwise moving the
    // focus from A to B and back to A would leave A connected twice and B still triggering
    // updates.
    for (const QMetaObject::Connection &connection : std::as_const(m_watchConnections))
        disconnect(connection);
    m_watchConnections.clear();

    const auto update = [this] { updateEditActions(); };
    if (auto *line = qobject_cast<QLineEdit *>(now)) {
        m_watchConnections << connect(line, &QLineEdit::textChanged, this, update)
                           << connect(line, &QLineEdit::selectionChanged, this, update);
    } else if (auto *text = qobject_cast<QTextEdit *>(now)) {
        m_watchConnections << connect(text, &QTextEdit::textChanged, this, update)
                           << connect(text, &QTextEdit::selectionChanged, this, update);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(now)) {
        m_watchConnections << connect(plain, &QPlainTextEdit::textChanged, this, update)
                           << connect(plain, &QPlainTextEdit::selectionChanged, this, update);
    }
    // Runs for widgets that are not editors too, which is how the Edit items get disabled when the
    // focus leaves an editor.
    updateEditActions();
}

// Judges all items against one target. For example, a read-only QTextEdit with selected text gets
// Copy and Select All, and the other four are disabled.
void MainMenuBar::updateEditActions()
{
    const EditTarget target = focusedEditor();
    m_editUndo->setEnabled(target.canUndo());
    m_editCut->setEnabled(target.canCut());
    m_editCopy->setEnabled(target.canCopy());
    m_editPaste->setEnabled(target.canPaste());
    m_editClear->setEnabled(target.canDelete());
    m_editSelectAll->setEnabled(target.canSelectAll());
}

} // namespace Tintora
