// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qcommandlineoption.h>
#include <QtCore/qcommandlineparser.h>
#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>

namespace Tintora {

// The command line of tintora: --help, --version, --start and --screen of its own, and Qt's standard options
// (-platform, -display, -style ...), which the application object takes up later. It is read
// before any application object exists, so that --help and --version work without a display.
class DesktopCommandLine
{
public:
    enum class Outcome { Run, Help, Version, Error };

    DesktopCommandLine();

    // arguments[0] is the program name.
    Outcome parse(const QStringList &arguments);

    QString errorText() const { return m_error; }
    QString helpText() const;

    // --start: the window opens sampling, as if Start had been pressed once.
    bool startSampling() const { return m_parser.isSet(m_startOption); }
    // --screen NAME: the screen to sample; empty for the main screen.
    QString screenName() const { return m_parser.value(m_screenOption); }

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_helpOption;
    QCommandLineOption m_versionOption;
    QCommandLineOption m_startOption;
    QCommandLineOption m_screenOption;
    QString m_error;
};

} // namespace Tintora
