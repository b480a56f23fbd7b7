// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The command lines of the three programs from the outside: --help, --version and a wrong option, and
// tintora started where no display can be opened. The runs of tintora happen inside a private network
// namespace, although none of them gets as far as the window: should one ever do, it sends nothing
// outside.

#include "netnspair.h"
#include "tintora-config.h"

#include <QtCore/qfile.h>
#include <QtCore/qprocess.h>
#include <QtCore/qregularexpression.h>
#include <QtCore/qstringlist.h>
#include <QtTest/qtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Upper bound for the wait in run(), so that a program that hangs fails its row and does not stall
// the test.
constexpr int ProcessTimeoutMs = 30'000;

// What tintora goes by to choose and open a display.
const QStringList DisplayVariables { u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"XDG_SESSION_TYPE"_s,
                                     u"QT_QPA_PLATFORM"_s };

// Copies the environment of the test and takes out only the display variables; the rest is passed
// on as it is. The test's own environment does not change.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : DisplayVariables)
        environment.remove(name);
    return environment;
}

} // namespace

// programs() and noDisplay() both go through run(), which starts one program and collects its
// output and exit code as a Result. Qt Test calls initTestCase() before them to set up m_netns,
// and child processes inherit the namespace this process has entered. The expected exit codes are
// 0 for an answered request, 2 for wrong usage and 1 for a missing display.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void programs_data();
    void programs();
    void noDisplay_data();
    void noDisplay();

private:
    struct Result
    {
        // The starting values are those of a failed run: run() returns them untouched after a
        // timeout, and the callers' check for NormalExit then fails.
        int exitCode = -1;
        QProcess::ExitStatus exitStatus = QProcess::CrashExit;
        QString out;
        QString err;
    };
    Result run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment);

    std::unique_ptr<NetnsPair> m_netns;
};

// A namespace that is not ready is no failure here. The tintora runs then skip with its reason,
// while the rows for the other programs still run.
void TestCommandLine::initTestCase()
{
    m_netns = std::make_unique<NetnsPair>();
    // Everything this process starts from here on lives in the sender's namespace.
    if (m_netns->isReady())
        QVERIFY(m_netns->enterSender());
}

TestCommandLine::Result TestCommandLine::run(const QString &program, const QStringList &arguments,
                                             const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Reading standard input gives end of file at once, so no program can wait for the terminal
    // the test was started from.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    Result result;
    // The wait also returns false when the program could not be started. After kill() the second
    // wait collects the process, so that QProcess is not destroyed while it is still running.
    if (!process.waitForFinished(ProcessTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.exitStatus = process.exitStatus();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

void TestCommandLine::programs_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // Whole-output patterns; an empty one means the stream must be empty.
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // Escaped because it goes into patterns, where the dots of a version would otherwise match any
    // character.
    const QString version = QRegularExpression::escape(QStringLiteral(TINTORA_VERSION));
    const QString tintora = QStringLiteral(TINTORA_TEST_TINTORA);
    const QString listen = QStringLiteral(TINTORA_TEST_LISTEN);
    const QString helper = QStringLiteral(TINTORA_TEST_CAFFEINATE);

    // The pieces have to appear in this order, with anything between them: usage, exit status,
    // then the options. The .* runs across line ends because programs() sets
    // DotMatchesEverythingOption.
    const QString tintoraHelp =
        u"Usage: tintora \\[options\\]\n.*Exit status: .*-h, --help .*-v, --version .*--start .*--screen <NAME> .*"_s;
    QTest::newRow("tintora --help") << tintora << QStringList { u"--help"_s } << 0 << tintoraHelp
                                    << QString();
    QTest::newRow("tintora -h") << tintora << QStringList { u"-h"_s } << 0 << tintoraHelp << QString();
    QTest::newRow("tintora --version")
        << tintora << QStringList { u"--version"_s } << 0 << u"tintora %1\n"_s.arg(version) << QString();
    QTest::newRow("tintora -v") << tintora << QStringList { u"-v"_s } << 0 << u"tintora %1\n"_s.arg(version)
                                << QString();
    // Qt's own options are still taken, so that a command line that worked before still does.
    QTest::newRow("tintora with a Qt option")
        << tintora << QStringList { u"-platform"_s, u"xcb"_s, u"--version"_s } << 0
        << u"tintora %1\n"_s.arg(version) << QString();
    // A wrong option leaves standard output empty, so that a caller reading it finds no error text
    // there. Message and hint go to standard error, with exit code 2.
    QTest::newRow("tintora bad option") << tintora << QStringList { u"--bogus"_s } << 2 << QString()
                                        << u"tintora: Unknown option 'bogus'.\nTry \"tintora --help\".\n"_s;
    QTest::newRow("tintora argument")
        << tintora << QStringList { u"file.png"_s } << 2 << QString()
        << u"tintora: unexpected argument \"file.png\"\nTry \"tintora --help\".\n"_s;
    QTest::newRow("tintora --screen without its name")
        << tintora << QStringList { u"--screen"_s } << 2 << QString()
        << u"tintora: Missing value after '--screen'.\n.*"_s;
    // -platform belongs to Qt, yet without its value it must end in the same form of message and
    // the same code as --screen in the row above.
    QTest::newRow("tintora Qt option without its value")
        << tintora << QStringList { u"-platform"_s } << 2 << QString()
        << u"tintora: Missing value after '-platform'.\n.*"_s;

    const QString listenHelp =
        u"Usage: .*tintora-listen \\[options\\] \\[GROUP\\]\n.*Exit status: .*--port <PORT>.*"_s;
    QTest::newRow("tintora-listen --help")
        << listen << QStringList { u"--help"_s } << 0 << listenHelp << QString();
    QTest::newRow("tintora-listen --version") << listen << QStringList { u"--version"_s } << 0
                                              << u"tintora-listen %1\n"_s.arg(version) << QString();
    QTest::newRow("tintora-listen bad option") << listen << QStringList { u"--bogus"_s } << 2 << QString()
                                               << u"tintora-listen: Unknown option 'bogus'.\n.*"_s;

    const QString helperHelp =
        u"usage: caffeinate \\[-dimsu\\] \\[-t seconds\\]\n.*-t SECONDS .*Exit status: .*"_s;
    QTest::newRow("caffeinate -h") << helper << QStringList { u"-h"_s } << 0 << helperHelp << QString();
    QTest::newRow("caffeinate --help")
        << helper << QStringList { u"--help"_s } << 0 << helperHelp << QString();
    QTest::newRow("caffeinate --version") << helper << QStringList { u"--version"_s } << 0
                                          << u"caffeinate \\(Tintora\\) %1\n"_s.arg(version) << QString();
    QTest::newRow("caffeinate bad letter") << helper << QStringList { u"-x"_s } << 2 << QString()
                                           << u"caffeinate: unknown option -x\nusage: .*\n"_s;
    QTest::newRow("caffeinate bad long option") << helper << QStringList { u"--bogus"_s } << 2 << QString()
                                                << u"caffeinate: unknown option --bogus\nusage: .*\n"_s;
}

void TestCommandLine::programs()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    // Only the tintora rows depend on the namespace; those for tintora-listen and caffeinate run
    // with or without it.
    if (program == QStringLiteral(TINTORA_TEST_TINTORA) && !m_netns->isReady())
        QSKIP(qPrintable(m_netns->skipReason()));

    // No display: what is asked for must be answered without one.
    const Result result = run(program, arguments, withoutDisplay());
    // Checked first, since a timeout or a crash leaves nothing dependable to match. The output
    // comes before the exit code, so that a failure prints what the program said.
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    // anchoredPattern() ties the pattern to both ends of the output. That is why an empty pattern
    // matches only an empty stream, and why the table needs an explicit .* where more text may
    // follow.
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(out),
                                QRegularExpression::DotMatchesEverythingOption)
                 .match(result.out)
                 .hasMatch(),
             qPrintable(u"stdout: "_s + result.out));
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(err),
                                QRegularExpression::DotMatchesEverythingOption)
                 .match(result.err)
                 .hasMatch(),
             qPrintable(u"stderr: "_s + result.err));
    QCOMPARE(result.exitCode, exitCode);
}

// The looked column is the whole list the message must contain, unset variables included and in a
// fixed order.
void TestCommandLine::noDisplay_data()
{
    QTest::addColumn<QStringList>("set");
    QTest::addColumn<QString>("looked");

    QTest::newRow("nothing set")
        << QStringList {}
        << u"DISPLAY unset, WAYLAND_DISPLAY unset, XDG_SESSION_TYPE unset, QT_QPA_PLATFORM unset"_s;
    // An X server that is not there: Qt finds the variable but cannot connect.
    QTest::newRow("X server gone") << QStringList {
        u"DISPLAY=:4711"_s, u"XDG_SESSION_TYPE=x11"_s
    } << u"DISPLAY=:4711, WAYLAND_DISPLAY unset, XDG_SESSION_TYPE=x11, QT_QPA_PLATFORM unset"_s;
    QTest::newRow("platform asked for")
        << QStringList { u"QT_QPA_PLATFORM=xcb"_s }
        << u"DISPLAY unset, WAYLAND_DISPLAY unset, XDG_SESSION_TYPE unset, QT_QPA_PLATFORM=xcb"_s;
}

void TestCommandLine::noDisplay()
{
    QFETCH(QStringList, set);
    QFETCH(QString, looked);

    if (!m_netns->isReady())
        QSKIP(qPrintable(m_netns->skipReason()));
    // An X server for display 4711 listens on this socket path, and a network namespace does not
    // hide sockets in the file system. With a server there, tintora could get its display and the
    // expected message would not come.
    if (QFile::exists(u"/tmp/.X11-unix/X4711"_s))
        QSKIP("an X server runs on display :4711");

    QProcessEnvironment environment = withoutDisplay();
    // Splits at the first equals sign only: DISPLAY=:4711 gives the name DISPLAY and the value
    // :4711, and a value may hold further equals signs. Display variables the row does not name
    // stay unset.
    for (const QString &assignment : set)
        environment.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    const Result result = run(QStringLiteral(TINTORA_TEST_TINTORA), {}, environment);
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.out, QString());
    // One line, and nothing of Qt's platform plugin messages.
    QCOMPARE(
        result.err,
        u"tintora: needs a graphical desktop session, but no display could be opened (looked at %1)\n"_s.arg(
            looked));
    QCOMPARE(result.exitCode, 1);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
