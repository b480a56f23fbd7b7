// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qbytearray.h>
#include <QtCore/qlist.h>
#include <QtCore/qlogging.h>
#include <QtCore/qstring.h>

namespace Tintora {

// Where no display can be opened (over ssh, on a console), Qt ends the program from inside the
// application object's constructor with a fatal message about platform plugins and SIGABRT. While
// a guard lives, that ends the program instead with one line saying that a graphical desktop
// session is needed and what was looked at, and exit status 1. Qt's other messages are held back
// meanwhile and passed on when the guard ends, so a failed start says nothing else.
class DisplayFailureGuard
{
public:
    DisplayFailureGuard();
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard &) = delete;
    DisplayFailureGuard &operator=(const DisplayFailureGuard &) = delete;

    // The one line, without its line end, from the environment Qt chooses its platform by.
    static QString failureLine();

private:
    struct HeldMessage
    {
        QtMsgType type;
        QByteArray file;
        int line;
        QByteArray function;
        QByteArray category;
        QString text;
    };

    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text);
    static void passOn(const HeldMessage &message);

    static inline QtMessageHandler s_previousHandler = nullptr;
    static inline QList<HeldMessage> s_held;
};

} // namespace Tintora
