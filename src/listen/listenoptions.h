// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "forwardoptions.h"
#include "receiveoptions.h"

#include <QtCore/qcommandlineparser.h>
#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>

namespace Tintora::Listen {

struct ListenOptions
{
    ReceiveOptions receive;
    // --forward and the options that go with it.
    ForwardOptions forward;
    // --hue-pair: pair with this bridge instead of listening.
    QString huePairBridge;
    // Where Hue credentials are read and written.
    QString hueCredentialsPath;
};

// The command line of tintora-listen.
class ListenCommandLine
{
public:
    enum class Outcome { Run, Help, Version, Error };

    ListenCommandLine();

    // arguments[0] is the program name, as in QCoreApplication::arguments().
    Outcome parse(const QStringList &arguments);

    const ListenOptions &options() const { return m_options; }
    QString errorText() const { return m_error; }
    QString helpText() const { return m_parser.helpText(); }

private:
    Outcome fail(const QString &error);
    Outcome parseForwarding();

    QCommandLineParser m_parser;
    QCommandLineOption m_portOption;
    QCommandLineOption m_multicastOption;
    QCommandLineOption m_jsonOption;
    QCommandLineOption m_countOption;
    QCommandLineOption m_secondsOption;
    QCommandLineOption m_forwardOption;
    QCommandLineOption m_minIntervalOption;
    QCommandLineOption m_haDiscoveryOption;
    QCommandLineOption m_passwordFileOption;
    QCommandLineOption m_huePairOption;
    QCommandLineOption m_hueCredentialsOption;
    QCommandLineOption m_helpOption;
    QCommandLineOption m_versionOption;
    ListenOptions m_options;
    QString m_error;
};

} // namespace Tintora::Listen
