// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktopcommandline.h"

#include "desktopconstants.h"

#include <QtCore/qcoreapplication.h>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace Tintora {

namespace {

// The options that QGuiApplication and QApplication read and remove themselves. They are accepted
// here, unlisted in the help, so that a command line that worked before still does.
constexpr std::initializer_list<const char *> QtOptionsWithValue {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "name",          "title",
    "style",           "stylesheet",
};
constexpr std::initializer_list<const char *> QtFlags { "reverse", "widgetcount", "nograb", "dograb",
                                                        "sync" };

} // namespace

DesktopCommandLine::DesktopCommandLine()
    : m_helpOption({ u"h"_s, u"help"_s },
                   QCoreApplication::translate("DesktopCommandLine", "Show this help and exit."))
    , m_versionOption({ u"v"_s, u"version"_s },
                      QCoreApplication::translate("DesktopCommandLine", "Show the version and exit."))
    , m_startOption(u"start"_s,
                    QCoreApplication::translate("DesktopCommandLine",
                                                "Open the window already sampling, as if Start had been\n"
                                                "pressed once. If Tintora is running already, switch it on."))
    , m_screenOption(u"screen"_s,
                     QCoreApplication::translate("DesktopCommandLine",
                                                 "Sample the centre of the screen named NAME (an xrandr\n"
                                                 "output on X11, an output on Wayland) instead of the main\n"
                                                 "screen. Ignored where the desktop's screen-sharing dialog\n"
                                                 "chooses the screen."),
                     u"NAME"_s)
{
    // Qt's own options are single-dash words, as in "-platform offscreen".
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Written with its own line breaks: the parser prints a description as it is.
    m_parser.setApplicationDescription(QCoreApplication::translate(
        "DesktopCommandLine",
        "Samples the colour at the centre of the main screen eight times a second while it\n"
        "is switched on, shows it in a small window above all others, and broadcasts it on\n"
        "the local network as UDP datagrams \"R,G,B\" to port 8345, twice per sample.\n"
        "\n"
        "Tintora needs a graphical desktop session. Qt's standard options, such as\n"
        "-platform, -display and -style, are accepted too.\n"
        "\n"
        "Only one Tintora runs in a desktop session: starting it again brings its window\n"
        "forward (and, with --start, switches it on) instead of opening another.\n"
        "\n"
        "Exit status: 0 when the window is closed or a running Tintora took over,\n"
        "1 when no display can be opened, 2 for a wrong command line or an unknown\n"
        "screen."));
    m_parser.addOption(m_helpOption);
    m_parser.addOption(m_versionOption);
    m_parser.addOption(m_startOption);
    m_parser.addOption(m_screenOption);
    for (const char *name : QtOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), u"value"_s);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        m_parser.addOption(option);
    }
    for (const char *name : QtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        m_parser.addOption(option);
    }
}

QString DesktopCommandLine::helpText() const
{
    // The parser takes the program's name from the application object, which does not exist yet.
    const QString text = m_parser.helpText();
    return u"Usage: %1 [options]"_s.arg(QLatin1StringView(ProgramName)) + text.mid(text.indexOf(u'\n'));
}

DesktopCommandLine::Outcome DesktopCommandLine::parse(const QStringList &arguments)
{
    m_error.clear();
    if (!m_parser.parse(arguments)) {
        m_error = m_parser.errorText();
        return Outcome::Error;
    }
    if (m_parser.isSet(m_helpOption))
        return Outcome::Help;
    if (m_parser.isSet(m_versionOption))
        return Outcome::Version;
    if (!m_parser.positionalArguments().isEmpty()) {
        m_error = QCoreApplication::translate("DesktopCommandLine", "unexpected argument \"%1\"")
                      .arg(m_parser.positionalArguments().constFirst());
        return Outcome::Error;
    }
    return Outcome::Run;
}

} // namespace Tintora
