// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The keep-awake helper against real dbus-daemons: a private session bus and a private system bus,
// with python3-dbusmock standing in for the session's idle inhibition service, the desktop portal's and
// GNOME's session manager's inhibitors, and logind: none of them can be made to fail on demand here.
// A session bus that does not answer is the real daemon stopped with SIGSTOP, as a hung one looks to
// its clients: it accepts connections and reads nothing.

#include "caffeinatetestconfig.h"

#include <QtCore/qelapsedtimer.h>
#include <QtCore/qjsondocument.h>
#include <QtCore/qjsonobject.h>
#include <QtCore/qobject.h>
#include <QtCore/qprocess.h>
#include <QtCore/qscopeguard.h>
#include <QtCore/qstandardpaths.h>
#include <QtDBus/qdbusargument.h>
#include <QtDBus/qdbusconnection.h>
#include <QtDBus/qdbusconnectioninterface.h>
#include <QtDBus/qdbusextratypes.h>
#include <QtDBus/qdbusmessage.h>
#include <QtTest/qtest.h>

#include <memory>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace {
// An upper bound, not a delay: the polling checks stop as soon as their condition holds, so a
// passing run rarely comes near it.
constexpr int ServiceTimeoutMs = 20'000;
// Generous: the helper and the mocks may run under the sanitizers on a busy machine.
constexpr int HelperExitTimeoutMs = 30'000;
// Serves both as the -t value of short runs and as a pause before a signal is sent.
constexpr int HoldSeconds = 1;
// Long enough that half of it leaves a wide margin on either side on a loaded machine.
constexpr int LongHoldSeconds = 4;
// A fault check with a wide bound, not a measure: a helper that waits for a stopped bus never ends.
// Below the helper's own 10 s for a bus, so that its end is the signal's or the deadline's doing.
constexpr int StoppedBusExitTimeoutMs = 8'000;

// The service names do double duty: calls and name checks use them, and the data tables expect
// them inside the helper's report.
const QString ScreenSaverName = u"org.freedesktop.ScreenSaver"_s;
const QString ScreenSaverPath = u"/org/freedesktop/ScreenSaver"_s;
const QString OlderScreenSaverPath = u"/ScreenSaver"_s;
const QString LoginName = u"org.freedesktop.login1"_s;
const QString LoginPath = u"/org/freedesktop/login1"_s;
const QString PortalName = u"org.freedesktop.portal.Desktop"_s;
const QString PortalPath = u"/org/freedesktop/portal/desktop"_s;
const QString GnomeSessionName = u"org.gnome.SessionManager"_s;
const QString GnomeSessionPath = u"/org/gnome/SessionManager"_s;
// Idle and suspend, in the flags the portal and GNOME's session manager share.
constexpr uint DesktopInhibitFlags = 4 | 8;
const QString MockInterface = u"org.freedesktop.DBus.Mock"_s;
// A socket path with no daemon behind it, so connecting fails at once. A stopped bus differs: it
// still accepts the connection and then stays silent.
const QString UnreachableBus = u"unix:path=/nonexistent/tintora-test-bus"_s;

// What each fake bus offers in a test.
enum class Offer { Mock, Refusing, Nothing, NoBus };

// When the session bus stops answering, and what ends the helper.
enum class Stopped { BeforeStart, WhileHeld };
// Deadline adds -t to the helper's arguments. Signal leaves it out, so that SIGTERM is what ends
// the helper.
enum class Ending { Signal, Deadline };

// One entry of logind's inhibitor list.
struct LoginLock
{
    // In the order of the reply's four strings; loginLocks() reads the uid and pid that follow and
    // drops them.
    QString what, who, why, mode;
};

// Children die with the test, so a crashed run leaves no daemons behind.
void dieWithParent()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

QString oneLine(const QByteArray &text)
{
    // Trims the ends only, so "a\nb\n" becomes "a\nb" and a caller can still find a second line by
    // looking for a newline.
    return QString::fromLocal8Bit(text).trimmed();
}
} // namespace

// Lets QTest::addColumn() and QFETCH carry the enums inside a QVariant. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Offer)
Q_DECLARE_METATYPE(Stopped)
Q_DECLARE_METATYPE(Ending)

class TestCaffeinate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // QtTest runs this after each test function and after each of its data rows, also when a check
    // has failed, so no row inherits mocks or call counts from the one before.
    void cleanup();

    // QtTest pairs a slot with its table by the _data suffix, so the two names have to change
    // together.
    void takesInhibitors_data();
    void takesInhibitors();
    void holdsForTheRequestedTime();
    void releasesEarlyOnSignal_data();
    void releasesEarlyOnSignal();
    void fallsBackToOlderPath();
    void prefersTheDesktopsInhibitor_data();
    void prefersTheDesktopsInhibitor();
    void reportsWhatItCannotGet_data();
    void reportsWhatItCannotGet();
    void endsWhileTheBusDoesNotAnswer_data();
    void endsWhileTheBusDoesNotAnswer();
    void refusesBadOptions_data();
    void refusesBadOptions();

private:
    // Returns null on failure and sets the address only on success.
    std::unique_ptr<QProcess> startBus(QString *address);
    // Returns void because QVERIFY, used inside, leaves the function with a bare return. The bus
    // given here is where the name is awaited; which bus the mock joins is up to its template.
    void startMock(const QStringList &arguments, QDBusConnection bus, const QString &name);
    void startScreenSaverMock(const QJsonObject &parameters = {});
    void startLoginMock();
    // The addresses are parameters so that a test can point the helper at a bus that cannot be
    // reached.
    std::unique_ptr<QProcess> startHelper(const QStringList &arguments, const QString &sessionAddress,
                                          const QString &systemAddress);
    std::unique_ptr<QProcess> startHelper(const QStringList &arguments)
    {
        return startHelper(arguments, m_sessionAddress, m_systemAddress);
    }

    void startDesktopMock(const QString &templatePath, const QString &name);
    // Gives an empty list both when nothing is locked and when the call fails, so tests can expect
    // zero locks even where no logind mock was started.
    QList<LoginLock> loginLocks();
    // The flags of each active inhibition of the portal's or GNOME's mock.
    QList<uint> desktopInhibitions(const QString &service, const QString &path);
    QStringList screenSaverInhibitions();
    // Returns -1 when the mock cannot be asked, so that an absent service is not mistaken for one
    // that was called zero times.
    int callCount(QDBusConnection bus, const QString &service, const QString &path, const QString &method);
    int screenSaverCalls(const QString &method, const QString &path = ScreenSaverPath)
    {
        return callCount(m_session, ScreenSaverName, path, method);
    }
    int loginInhibitCalls() { return callCount(m_system, LoginName, LoginPath, u"Inhibit"_s); }

    QString m_python;
    QString m_daemon;
    // The two buses live for the whole run and are shared by all tests; just the mocks on them are
    // replaced between tests.
    std::unique_ptr<QProcess> m_sessionBus;
    std::unique_ptr<QProcess> m_systemBus;
    QString m_sessionAddress;
    QString m_systemAddress;
    // QDBusConnection has no default constructor. An empty name gives an unconnected object that
    // holds the place until initTestCase() assigns the real one.
    QDBusConnection m_session { QString() };
    QDBusConnection m_system { QString() };
    // Owns the running mocks of the current test; cleanup() ends them and empties the list.
    std::vector<std::unique_ptr<QProcess>> m_mocks;
};

void TestCaffeinate::initTestCase()
{
    // Missing tools skip the tests instead of failing them. Both tools are looked for before any
    // process that has to be kept is started.
    m_daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
    if (m_daemon.isEmpty())
        QSKIP("dbus-daemon is not installed (Debian package dbus-daemon)");
    m_python = QStringLiteral(TINTORA_TEST_PYTHON3);
    QProcess probe;
    probe.start(m_python, { u"-c"_s, u"import dbusmock"_s });
    // Covers three cases: Python did not start or finish in time, it crashed, or the import raised
    // an error and gave a nonzero exit code.
    if (!probe.waitForFinished() || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        QSKIP("python3-dbusmock is not importable by " TINTORA_TEST_PYTHON3
              " (Debian package python3-dbusmock)");

    m_sessionBus = startBus(&m_sessionAddress);
    m_systemBus = startBus(&m_systemAddress);
    // startBus() returns null when a daemon fails, so this has to come before the addresses are
    // used.
    QVERIFY(m_sessionBus && m_systemBus);
    // Connections of the test's own, by address, rather than QDBusConnection::sessionBus(), which
    // would reach the bus of whoever runs the tests. The names are the keys that cleanupTestCase()
    // disconnects by.
    m_session = QDBusConnection::connectToBus(m_sessionAddress, u"test-session"_s);
    m_system = QDBusConnection::connectToBus(m_systemAddress, u"test-system"_s);
    QVERIFY2(m_session.isConnected(), qPrintable(m_session.lastError().message()));
    QVERIFY2(m_system.isConnected(), qPrintable(m_system.lastError().message()));
}

void TestCaffeinate::cleanupTestCase()
{
    // Taken down in the reverse order of setup: mocks, then connections, then daemons, so that no
    // client loses its bus while still in use.
    m_mocks.clear();
    QDBusConnection::disconnectFromBus(u"test-session"_s);
    QDBusConnection::disconnectFromBus(u"test-system"_s);
    // disconnectFromBus() drops the name, but the members still refer to the connections.
    // Assigning unconnected objects lets go of them before the daemons end.
    m_session = QDBusConnection(QString());
    m_system = QDBusConnection(QString());
    for (const auto &bus : { m_sessionBus.get(), m_systemBus.get() }) {
        // Null when initTestCase() skipped before starting the buses.
        if (bus) {
            bus->terminate();
            bus->waitForFinished();
        }
    }
}

void TestCaffeinate::cleanup()
{
    for (const auto &mock : m_mocks) {
        // SIGTERM first, then a wait, so that the process is gone and reaped before its QProcess
        // object is destroyed.
        mock->terminate();
        mock->waitForFinished();
    }
    m_mocks.clear();
    // The next test starts its own mocks under the same names.
    QTRY_VERIFY_WITH_TIMEOUT(!m_session.interface()->isServiceRegistered(ScreenSaverName), ServiceTimeoutMs);
    // Polled because the bus drops a name when it notices the closed connection, which can be
    // after the process has exited. All four names are checked whatever the test started; one that
    // was never taken passes at once.
    QTRY_VERIFY_WITH_TIMEOUT(!m_system.interface()->isServiceRegistered(LoginName), ServiceTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_session.interface()->isServiceRegistered(PortalName), ServiceTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_session.interface()->isServiceRegistered(GnomeSessionName), ServiceTimeoutMs);
}

std::unique_ptr<QProcess> TestCaffeinate::startBus(QString *address)
{
    auto bus = std::make_unique<QProcess>();
    // Runs in the child between fork and exec, where only async-signal-safe calls are allowed. The
    // death signal set there stays in force across the exec.
    bus->setChildProcessModifier(dieWithParent);
    // Its only complaint as root in a container is about raising its descriptor limit.
    bus->setStandardErrorFile(QProcess::nullDevice());
    // --nofork keeps the daemon as the direct child, so that processId() is the daemon's own,
    // which the stopped-bus test needs for SIGSTOP. --print-address writes the address that
    // clients must use to standard output.
    bus->start(m_daemon,
               { u"--config-file=" TINTORA_TEST_BUS_CONFIG ""_s, u"--nofork"_s, u"--print-address"_s });
    if (!bus->waitForStarted())
        return nullptr;
    // Output can arrive in pieces, so it reads on until a whole line is there; a partial address
    // would be useless.
    while (!bus->canReadLine()) {
        // Also false when the daemon exits early, for instance over a bad configuration, so that
        // ends the loop without the full timeout. The limit applies to each wait, not to their
        // sum.
        if (!bus->waitForReadyRead(ServiceTimeoutMs))
            return nullptr;
    }
    *address = QString::fromLatin1(bus->readLine()).trimmed();
    return bus;
}

void TestCaffeinate::startMock(const QStringList &arguments, QDBusConnection bus, const QString &name)
{
    auto mock = std::make_unique<QProcess>();
    mock->setChildProcessModifier(dieWithParent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both addresses are overridden, so that no mock can end up on a real bus of the machine.
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_sessionAddress);
    environment.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_s, m_systemAddress);
    mock->setProcessEnvironment(environment);
    mock->setStandardOutputFile(QProcess::nullDevice());
    // Python's errors go straight to the test's own standard error, where a mock that fails to
    // load its template explains itself.
    mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mock->start(m_python, QStringList { u"-m"_s, u"dbusmock"_s } + arguments);
    QVERIFY(mock->waitForStarted());
    // Handed over before the wait for the name, so that cleanup() also ends a mock that never gets
    // its name.
    m_mocks.push_back(std::move(mock));
    QTRY_VERIFY_WITH_TIMEOUT(bus.interface()->isServiceRegistered(name), ServiceTimeoutMs);
}

void TestCaffeinate::startScreenSaverMock(const QJsonObject &parameters)
{
    // The parameters travel as one compact JSON argument: {"refuse":true} for a refusing service,
    // and {} when a test passes none.
    startMock({ u"--template"_s, u"" TINTORA_TEST_SCREENSAVER_TEMPLATE ""_s, u"--parameters"_s,
                QString::fromUtf8(QJsonDocument(parameters).toJson(QJsonDocument::Compact)) },
              m_session, ScreenSaverName);
}

void TestCaffeinate::startLoginMock()
{
    // "logind" is a template that ships with python-dbusmock, so it is given by name; the other
    // mocks here load template files of the tests.
    startMock({ u"--template"_s, u"logind"_s }, m_system, LoginName);
}

void TestCaffeinate::startDesktopMock(const QString &templatePath, const QString &name)
{
    startMock({ u"--template"_s, templatePath }, m_session, name);
}

std::unique_ptr<QProcess> TestCaffeinate::startHelper(const QStringList &arguments,
                                                      const QString &sessionAddress,
                                                      const QString &systemAddress)
{
    auto helper = std::make_unique<QProcess>();
    helper->setChildProcessModifier(dieWithParent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The helper finds its buses through these variables, so each test decides what it can reach
    // without touching the real session.
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, sessionAddress);
    environment.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_s, systemAddress);
    // Quiet means quiet with the default logging rules.
    environment.remove(u"QT_LOGGING_RULES"_s);
    helper->setProcessEnvironment(environment);
    helper->start(QStringLiteral(TINTORA_TEST_CAFFEINATE), arguments);
    // A warning is enough to tell the cause: the caller's waitForFinished() then returns false and
    // fails the test.
    if (!helper->waitForStarted())
        qWarning("the helper did not start: %s", qPrintable(helper->errorString()));
    return helper;
}

QList<LoginLock> TestCaffeinate::loginLocks()
{
    const QDBusMessage reply = m_system.call(QDBusMessage::createMethodCall(
        LoginName, LoginPath, u"org.freedesktop.login1.Manager"_s, u"ListInhibitors"_s));
    QList<LoginLock> locks;
    // An error reply, such as an unknown service name, carries no list to read.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return locks;
    // Has to be const: the const overload of beginArray() opens the argument for reading, the
    // other one starts writing.
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        LoginLock lock;
        uint uid = 0;
        uint pid = 0;
        list.beginStructure();
        // The structure has to be read completely and in signature order, four strings and then
        // two unsigned integers, even though uid and pid are not kept.
        list >> lock.what >> lock.who >> lock.why >> lock.mode >> uid >> pid;
        list.endStructure();
        locks << lock;
    }
    list.endArray();
    return locks;
}

// One reader for both mocks, whose entries differ just in the type of their first member.
QList<uint> TestCaffeinate::desktopInhibitions(const QString &service, const QString &path)
{
    const QDBusMessage reply =
        m_session.call(QDBusMessage::createMethodCall(service, path, MockInterface, u"ListInhibitions"_s));
    QList<uint> flags;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return flags;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        uint entryFlags = 0; // after the portal's request path or GNOME's application id
        list.beginStructure();
        // D-Bus keeps object paths and strings apart, so the first member must be read with the
        // type its signature gives. Reading the wrong type would leave the flags after it out of
        // step.
        if (service == PortalName) {
            QDBusObjectPath request;
            list >> request;
        } else {
            QString application;
            list >> application;
        }
        list >> entryFlags;
        list.endStructure();
        flags << entryFlags;
    }
    list.endArray();
    return flags;
}

// The application names of the session's active inhibitions.
QStringList TestCaffeinate::screenSaverInhibitions()
{
    // Asks at the newer path in every test, also in fallsBackToOlderPath(), where the helper's
    // calls are counted at the older one.
    const QDBusMessage reply = m_session.call(QDBusMessage::createMethodCall(
        ScreenSaverName, ScreenSaverPath, MockInterface, u"ListInhibitions"_s));
    QStringList applications;
    if (reply.type() != QDBusMessage::ReplyMessage)
        return applications;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        uint cookie = 0;
        QString application;
        QString reason;
        list.beginStructure();
        // The cookie and the reason are read to get past them; the tests compare application names
        // and their number.
        list >> cookie >> application >> reason;
        list.endStructure();
        applications << application;
    }
    list.endArray();
    return applications;
}

int TestCaffeinate::callCount(QDBusConnection bus, const QString &service, const QString &path,
                              const QString &method)
{
    // dbusmock records the calls made on each object, so the count is for this path alone: a call
    // made at another path does not show up here.
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, MockInterface, u"GetMethodCalls"_s);
    call << method;
    const QDBusMessage reply = bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return -1;
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    int count = 0;
    list.beginArray();
    while (!list.atEnd()) {
        // Each record is a time and the call's arguments. Both are read just to reach the next
        // record.
        qulonglong timestamp = 0;
        QVariantList arguments;
        list.beginStructure();
        list >> timestamp >> arguments;
        list.endStructure();
        ++count;
    }
    list.endArray();
    return count;
}

void TestCaffeinate::takesInhibitors_data()
{
    // Both services are offered in every row; the bool columns say which of them the options
    // should lead the helper to ask.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("screenSaver");
    QTest::addColumn<bool>("userActivity");
    QTest::addColumn<bool>("login");

    // Three of these letters, i, s and m, each ask for the system lock, yet one lock is expected
    // for them together, as the final call counts show.
    QTest::newRow("-dismu") << QStringList { u"-dismu"_s } << true << true << true;
    QTest::newRow("-d") << QStringList { u"-d"_s } << true << false << false;
    QTest::newRow("-u") << QStringList { u"-u"_s } << true << true << false;
    // Both letters need the screen saver inhibition; it must still be taken once, not twice.
    QTest::newRow("-du") << QStringList { u"-du"_s } << true << true << false;
    QTest::newRow("-i") << QStringList { u"-i"_s } << false << false << true;
    QTest::newRow("-s") << QStringList { u"-s"_s } << false << false << true;
    QTest::newRow("-m") << QStringList { u"-m"_s } << false << false << true;
    QTest::newRow("-d -s") << QStringList { u"-d"_s, u"-s"_s } << true << false << true;
    // No options at all behaves like -i on this bus: the system lock alone.
    QTest::newRow("no letters") << QStringList {} << false << false << true;
}

void TestCaffeinate::takesInhibitors()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, screenSaver);
    QFETCH(bool, userActivity);
    QFETCH(bool, login);

    startScreenSaverMock();
    startLoginMock();

    QElapsedTimer clock;
    // Started before the helper, so the measured time covers its whole life and cannot come out
    // shorter than the hold it was asked for.
    clock.start();
    // Appends to this row's own copy: the row "-d -s" becomes -d -s -t 1.
    const auto helper = startHelper(arguments << u"-t"_s << QString::number(HoldSeconds));

    // Held while it runs: the system lock is asked for last, so once everything expected is there,
    // anything else would be there too.
    QTRY_VERIFY_WITH_TIMEOUT(screenSaverInhibitions().size() == int(screenSaver) &&
                                 loginLocks().size() == int(login),
                             ServiceTimeoutMs);
    QCOMPARE(helper->state(), QProcess::Running);
    if (screenSaver)
        QCOMPARE(screenSaverInhibitions(), QStringList { u"Tintora"_s });
    if (login) {
        const LoginLock lock = loginLocks().constFirst();
        // One lock has to cover both idle and sleep; two separate locks would already have failed
        // the size check above.
        QCOMPARE(lock.what, u"idle:sleep"_s);
        QCOMPARE(lock.who, u"Tintora"_s);
        QCOMPARE(lock.mode, u"block"_s);
        QVERIFY(!lock.why.isEmpty());
    }

    QVERIFY(helper->waitForFinished(HelperExitTimeoutMs));
    QVERIFY(clock.elapsed() >= HoldSeconds * 1000);
    QCOMPARE(helper->exitStatus(), QProcess::NormalExit);
    // Compared before the exit code, so that a failure shows the helper's own message first.
    QCOMPARE(oneLine(helper->readAllStandardError()), QString());
    QCOMPARE(helper->exitCode(), 0);

    // Released afterwards; each service was asked exactly as often as the options say.
    QCOMPARE(screenSaverInhibitions(), QStringList());
    // Polled, unlike the line above: a logind lock ends when its file descriptor closes, and the
    // mock may notice that a moment after the helper has gone.
    QTRY_COMPARE_WITH_TIMEOUT(loginLocks().size(), 0, ServiceTimeoutMs);
    // The bools turn into expected counts of 0 or 1, so a request made twice fails as surely as
    // one left out.
    QCOMPARE(screenSaverCalls(u"Inhibit"_s), int(screenSaver));
    QCOMPARE(screenSaverCalls(u"UnInhibit"_s), int(screenSaver));
    QCOMPARE(screenSaverCalls(u"SimulateUserActivity"_s), int(userActivity));
    QCOMPARE(loginInhibitCalls(), int(login));
}

void TestCaffeinate::holdsForTheRequestedTime()
{
    startScreenSaverMock();
    startLoginMock();

    QElapsedTimer clock;
    clock.start();
    const auto helper = startHelper({ u"-dismu"_s, u"-t"_s, QString::number(LongHoldSeconds) });
    QTRY_VERIFY_WITH_TIMEOUT(screenSaverInhibitions().size() == 1 && loginLocks().size() == 1,
                             ServiceTimeoutMs);
    // The helper's time runs from its start, so from here less than all of it is left.
    QElapsedTimer held;
    // A second clock, because the first also counts the time the helper took to start and to get
    // its inhibitors.
    held.start();

    // Half-way through, everything is still held.
    QTest::qWait(LongHoldSeconds * 1000 / 2);
    // Guards the checks below. The wait is 2000 ms of a 4000 ms hold; if a stalled machine
    // stretched it to 4000 ms or more, the helper could rightly be gone, and the failure then
    // names the time that passed.
    QVERIFY2(held.elapsed() < LongHoldSeconds * 1000, qPrintable(QString::number(held.elapsed())));
    QCOMPARE(helper->state(), QProcess::Running);
    QCOMPARE(screenSaverInhibitions().size(), 1);
    QCOMPARE(loginLocks().size(), 1);

    QVERIFY(helper->waitForFinished(HelperExitTimeoutMs));
    // Measured from before the start, so it shows that the helper did not end early; a late end is
    // bounded by the exit timeout above.
    QVERIFY2(clock.elapsed() >= LongHoldSeconds * 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(helper->exitCode(), 0);
    QCOMPARE(screenSaverInhibitions(), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(loginLocks().size(), 0, ServiceTimeoutMs);
}

void TestCaffeinate::releasesEarlyOnSignal_data()
{
    QTest::addColumn<int>("signalNumber");
    // SIGTERM is what kill sends by default, SIGINT what Ctrl+C sends in a terminal. Both must
    // lead to the same orderly release.
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestCaffeinate::releasesEarlyOnSignal()
{
    QFETCH(int, signalNumber);
    startScreenSaverMock();
    startLoginMock();

    // Without -t it holds until told to stop.
    const auto helper = startHelper({ u"-dismu"_s });
    QTRY_VERIFY_WITH_TIMEOUT(screenSaverInhibitions().size() == 1 && loginLocks().size() == 1,
                             ServiceTimeoutMs);
    // Gives a helper that wrongly ends on its own the time to do so before the check below.
    QTest::qWait(HoldSeconds * 1000);
    QCOMPARE(helper->state(), QProcess::Running);

    QCOMPARE(::kill(pid_t(helper->processId()), signalNumber), 0);
    QVERIFY(helper->waitForFinished(HelperExitTimeoutMs));
    // QProcess reports CrashExit for a process that a signal killed, so a normal exit shows that
    // the helper handled the signal itself.
    QCOMPARE(helper->exitStatus(), QProcess::NormalExit);
    QCOMPARE(oneLine(helper->readAllStandardError()), QString());
    QCOMPARE(helper->exitCode(), 0);
    // Released by the helper itself: the session inhibition through UnInhibit, not by leaving the bus.
    QCOMPARE(screenSaverCalls(u"UnInhibit"_s), 1);
    QCOMPARE(screenSaverInhibitions(), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(loginLocks().size(), 0, ServiceTimeoutMs);
}

void TestCaffeinate::fallsBackToOlderPath()
{
    // Sets the mock's path to the older one. No logind is started, since -du does not ask for the
    // system lock.
    startScreenSaverMock({ { u"path"_s, OlderScreenSaverPath } });

    const auto helper = startHelper({ u"-du"_s, u"-t"_s, QString::number(HoldSeconds) });
    QTRY_COMPARE_WITH_TIMEOUT(screenSaverInhibitions(), QStringList { u"Tintora"_s }, ServiceTimeoutMs);

    QVERIFY(helper->waitForFinished(HelperExitTimeoutMs));
    QCOMPARE(oneLine(helper->readAllStandardError()), QString());
    QCOMPARE(helper->exitCode(), 0);
    QCOMPARE(screenSaverInhibitions(), QStringList());
    // Exactly one call at the older path, so the helper has to go on using the path that worked
    // for both the activity and the release.
    QCOMPARE(screenSaverCalls(u"SimulateUserActivity"_s, OlderScreenSaverPath), 1);
    QCOMPARE(screenSaverCalls(u"UnInhibit"_s, OlderScreenSaverPath), 1);
}

void TestCaffeinate::prefersTheDesktopsInhibitor_data()
{
    // The four bools say which services exist on the buses; holder, exitCode and mentions say what
    // should come of it.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("portal");
    QTest::addColumn<bool>("gnome");
    QTest::addColumn<bool>("screenSaver");
    QTest::addColumn<bool>("login");
    QTest::addColumn<QString>("holder"); // whose desktop inhibition is held, if any
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("mentions"); // empty: nothing to report

    // Empty, so the test skips looking for a held desktop inhibition in rows that use it.
    const QString none;
    // Offered: portal, GNOME, ScreenSaver, logind.
    QTest::newRow("-d, portal and GNOME: the portal")
        << QStringList { u"-d"_s } << true << true << true << true << PortalName << 0 << QStringList();
    // ScreenSaver is missing here, but -i does not need it, so there must be nothing to report.
    QTest::newRow("-i, only GNOME") << QStringList { u"-i"_s } << false << true << false << true
                                    << GnomeSessionName << 0 << QStringList();
    QTest::newRow("-d on GNOME without ScreenSaver") << QStringList { u"-d"_s } << false << true << false
                                                     << false << GnomeSessionName << 0 << QStringList();
    // The portal's inhibition has to be enough for the display as well: with no ScreenSaver on the
    // bus, the helper must still stay quiet and exit with 0.
    QTest::newRow("-dismu, only the portal and logind")
        << QStringList { u"-dismu"_s } << true << false << false << true << PortalName << 0 << QStringList();
    QTest::newRow("-s, portal offered: not asked")
        << QStringList { u"-s"_s } << true << true << true << true << none << 0 << QStringList();
    // When nothing is obtained, the report has to name each service that was tried, including the
    // fallback.
    QTest::newRow("-d, nothing offered")
        << QStringList { u"-d"_s } << false << false << false << false << none << 1
        << QStringList { PortalName, GnomeSessionName, ScreenSaverName };
    // ScreenSaver is offered but does not help with -i, so the exit code is still 1 and logind is
    // named as the last one tried.
    QTest::newRow("-i, no desktop inhibitor, no logind")
        << QStringList { u"-i"_s } << false << false << true << false << none << 1
        << QStringList { PortalName, GnomeSessionName, LoginName };
    QTest::newRow("-d, ScreenSaver only: no word about the desktop")
        << QStringList { u"-d"_s } << false << false << true << false << none << 0 << QStringList();
}

void TestCaffeinate::prefersTheDesktopsInhibitor()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, portal);
    QFETCH(bool, gnome);
    QFETCH(bool, screenSaver);
    QFETCH(bool, login);
    QFETCH(QString, holder);
    QFETCH(int, exitCode);
    QFETCH(QStringList, mentions);

    if (portal)
        startDesktopMock(u"" TINTORA_TEST_PORTAL_INHIBIT_TEMPLATE ""_s, PortalName);
    if (gnome)
        startDesktopMock(u"" TINTORA_TEST_GNOME_SESSION_TEMPLATE ""_s, GnomeSessionName);
    if (screenSaver)
        startScreenSaverMock();
    if (login)
        startLoginMock();

    const auto helper = startHelper(arguments << u"-t"_s << QString::number(HoldSeconds));
    if (!holder.isEmpty()) {
        // The holder is one of two services in these rows, and each has its own object path.
        const QString path = holder == PortalName ? PortalPath : GnomeSessionPath;
        // Compares the whole list, so it wants exactly one inhibition, with flags 4 | 8 = 12. A
        // second one, or one for idle alone, would keep it waiting until it fails.
        QTRY_COMPARE_WITH_TIMEOUT(desktopInhibitions(holder, path), QList<uint> { DesktopInhibitFlags },
                                  ServiceTimeoutMs);
        QCOMPARE(helper->state(), QProcess::Running);
    }
    QVERIFY(helper->waitForFinished(HelperExitTimeoutMs));
    QCOMPARE(helper->exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper->exitCode(), exitCode);
    const QString report = oneLine(helper->readAllStandardError());
    if (mentions.isEmpty())
        QCOMPARE(report, QString());
    // However many services are named, the report is one line. An empty report passes this and the
    // loop below without effect.
    QVERIFY2(!report.contains(u'\n'), qPrintable(report));
    for (const QString &mention : mentions)
        QVERIFY2(report.contains(mention), qPrintable(report));

    // Released by the helper itself, and only the preferred one was ever asked.
    if (portal) {
        QCOMPARE(desktopInhibitions(PortalName, PortalPath), QList<uint>());
        // 1 for the service that holds and 0 for one passed over: with both offered for -d, the
        // portal's count is 1 and GNOME's is 0.
        QCOMPARE(callCount(m_session, PortalName, PortalPath, u"Inhibit"_s), int(holder == PortalName));
    }
    if (gnome) {
        QCOMPARE(desktopInhibitions(GnomeSessionName, GnomeSessionPath), QList<uint>());
        QCOMPARE(callCount(m_session, GnomeSessionName, GnomeSessionPath, u"Inhibit"_s),
                 int(holder == GnomeSessionName));
        QCOMPARE(callCount(m_session, GnomeSessionName, GnomeSessionPath, u"Uninhibit"_s),
                 int(holder == GnomeSessionName));
    }
}

void TestCaffeinate::reportsWhatItCannotGet_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Offer>("session");
    QTest::addColumn<Offer>("system");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("mentions");

    // Asks for everything, so that each row can take a part away. The exit code is 0 as long as
    // something was obtained and 1 when nothing was.
    const QStringList all { u"-dismu"_s, u"-t"_s, QString::number(HoldSeconds) };
    QTest::newRow("no logind") << all << Offer::Mock << Offer::Nothing << 0 << QStringList { LoginName };
    QTest::newRow("no screen saver") << all << Offer::Nothing << Offer::Mock << 0
                                     << QStringList { ScreenSaverName };
    // The report has to pass on the error's name as well, so that a refusal can be told from a
    // missing service.
    QTest::newRow("screen saver refuses")
        << all << Offer::Refusing << Offer::Mock << 0 << QStringList { ScreenSaverName, u"AccessDenied"_s };
    QTest::newRow("no session bus") << all << Offer::NoBus << Offer::Mock << 0
                                    << QStringList { u"session bus"_s };
    QTest::newRow("no services") << all << Offer::Nothing << Offer::Nothing << 1
                                 << QStringList { ScreenSaverName, LoginName };
    QTest::newRow("no buses") << all << Offer::NoBus << Offer::NoBus << 1
                              << QStringList { u"session bus"_s, u"system bus"_s };
    // logind is there but -d does not ask for it, so the refusal leaves nothing held and the exit
    // code is 1.
    QTest::newRow("only display, refused")
        << QStringList { u"-d"_s } << Offer::Refusing << Offer::Mock << 1 << QStringList { ScreenSaverName };
}

void TestCaffeinate::reportsWhatItCannotGet()
{
    QFETCH(QStringList, arguments);
    QFETCH(Offer, session);
    QFETCH(Offer, system);
    QFETCH(int, exitCode);
    QFETCH(QStringList, mentions);

    // The same mock plays both parts: "refuse" is false for Offer::Mock and true for
    // Offer::Refusing.
    if (session == Offer::Mock || session == Offer::Refusing)
        startScreenSaverMock({ { u"refuse"_s, session == Offer::Refusing } });
    if (system == Offer::Mock)
        startLoginMock();

    // Offer::Nothing keeps the real address, so the helper reaches a bus without the service;
    // Offer::NoBus takes the bus itself away.
    const auto helper = startHelper(arguments, session == Offer::NoBus ? UnreachableBus : m_sessionAddress,
                                    system == Offer::NoBus ? UnreachableBus : m_systemAddress);
    // With exit code 1 nothing is ever held, so there is nothing to wait for. For "no logind" this
    // waits for one session inhibition and zero locks; the absent mock's empty list counts as
    // zero.
    if (exitCode == 0) {
        // What it did get, it holds for the full time.
        QTRY_VERIFY_WITH_TIMEOUT(screenSaverInhibitions().size() == int(session == Offer::Mock) &&
                                     loginLocks().size() == int(system == Offer::Mock),
                                 ServiceTimeoutMs);
    }
    QVERIFY(helper->waitForFinished(HelperExitTimeoutMs));
    QCOMPARE(helper->exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper->exitCode(), exitCode);

    const QString report = oneLine(helper->readAllStandardError());
    // One line is wanted even when two things are missing, as in "no services", where that line
    // has to name both.
    QVERIFY2(!report.isEmpty() && !report.contains(u'\n'), qPrintable(report));
    for (const QString &mention : mentions)
        QVERIFY2(report.contains(mention), qPrintable(report));

    QCOMPARE(screenSaverInhibitions(), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(loginLocks().size(), 0, ServiceTimeoutMs);
}

void TestCaffeinate::endsWhileTheBusDoesNotAnswer_data()
{
    // The exit code follows from when the bus stops: 1 if nothing was held by then, 0 if the hold
    // itself worked and just its release went unanswered.
    QTest::addColumn<Stopped>("stopped");
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("mention");

    // Stopped before: the connection's greeting is never answered, and nothing gets held.
    QTest::newRow("SIGTERM, stopped before the start")
        << Stopped::BeforeStart << Ending::Signal << 1 << u"ended while waiting for the session bus"_s;
    QTest::newRow("deadline, stopped before the start")
        << Stopped::BeforeStart << Ending::Deadline << 1 << u"ended while waiting for the session bus"_s;
    // Stopped while held: the release is sent but never answered.
    QTest::newRow("SIGTERM, stopped while held")
        << Stopped::WhileHeld << Ending::Signal << 0 << u"releasing the session inhibition failed"_s;
    QTest::newRow("deadline, stopped while held")
        << Stopped::WhileHeld << Ending::Deadline << 0 << u"releasing the session inhibition failed"_s;
}

void TestCaffeinate::endsWhileTheBusDoesNotAnswer()
{
    QFETCH(Stopped, stopped);
    QFETCH(Ending, ending);
    QFETCH(int, exitCode);
    QFETCH(QString, mention);

    startScreenSaverMock();
    startLoginMock();
    const pid_t bus = pid_t(m_sessionBus->processId());
    // Nothing here may call the session bus while it is stopped.
    bool busStopped = false;
    // A failed check returns from the test at once, and a bus left stopped would block cleanup()
    // and all later tests. Declared before the helper, so on such a return the helper is destroyed
    // first and the bus resumed after it.
    const auto resume = qScopeGuard([&busStopped, bus] {
        if (busStopped)
            ::kill(bus, SIGCONT);
    });
    const auto stopBus = [&busStopped, bus] {
        // Stays false when the signal could not be sent, so the guard resumes just what was really
        // stopped.
        busStopped = ::kill(bus, SIGSTOP) == 0;
        return busStopped;
    };

    QStringList arguments { u"-dismu"_s };
    // One second is enough when nothing will be held. While held, four seconds leave time to see
    // both inhibitors and stop the bus before the deadline passes. Both stay below the 8 s allowed
    // for the exit.
    if (ending == Ending::Deadline)
        arguments << u"-t"_s
                  << QString::number(stopped == Stopped::BeforeStart ? HoldSeconds : LongHoldSeconds);
    if (stopped == Stopped::BeforeStart)
        QVERIFY(stopBus());
    const auto helper = startHelper(arguments);
    if (stopped == Stopped::WhileHeld) {
        // Has to be seen before the bus stops, because screenSaverInhibitions() itself calls over
        // that bus.
        QTRY_VERIFY_WITH_TIMEOUT(screenSaverInhibitions().size() == 1 && loginLocks().size() == 1,
                                 ServiceTimeoutMs);
        QVERIFY(stopBus());
    }
    if (ending == Ending::Signal) {
        // Gives the helper time to get stuck on the silent bus, so that the signal finds it
        // waiting there and not still starting up.
        QTest::qWait(HoldSeconds * 1000);
        QCOMPARE(helper->state(), QProcess::Running);
        QCOMPARE(::kill(pid_t(helper->processId()), SIGTERM), 0);
    }
    QVERIFY2(helper->waitForFinished(StoppedBusExitTimeoutMs), "the helper waits for the stopped bus");
    QCOMPARE(helper->exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper->exitCode(), exitCode);
    const QString report = oneLine(helper->readAllStandardError());
    // Looks for the phrase anywhere in the output and does not insist on a single line, unlike the
    // reporting tests.
    QVERIFY2(report.contains(mention), qPrintable(report));

    // Once the bus answers again, nothing is held: logind's lock closed with the helper, and a release
    // that the helper sent reaches the session's service now.
    ::kill(bus, SIGCONT);
    busStopped = false;
    QTRY_COMPARE_WITH_TIMEOUT(screenSaverInhibitions(), QStringList(), ServiceTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(loginLocks().size(), 0, ServiceTimeoutMs);
    // Needs no polling: the list can be empty after a hold just because the mock has handled the
    // release. When the bus was stopped from the start, there was no inhibition and so no release:
    // 0.
    QCOMPARE(screenSaverCalls(u"UnInhibit"_s), int(stopped == Stopped::WhileHeld));
}

void TestCaffeinate::refusesBadOptions_data()
{
    // Each row breaks one rule and keeps the rest valid where it can, so that a refusal can be put
    // down to that rule.
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("unknown letter") << QStringList { u"-dismux"_s, u"-t"_s, u"1"_s };
    QTest::newRow("missing seconds") << QStringList { u"-dismu"_s, u"-t"_s };
    QTest::newRow("not a number") << QStringList { u"-dismu"_s, u"-t"_s, u"soon"_s };
    QTest::newRow("negative") << QStringList { u"-dismu"_s, u"-t"_s, u"-1"_s };
    // A word after the options is refused too: this helper does not take a command to run while it
    // holds.
    QTest::newRow("command to run") << QStringList { u"-dismu"_s, u"-t"_s, u"1"_s, u"sleep"_s };
    QTest::newRow("long option") << QStringList { u"--hold"_s };
}

void TestCaffeinate::refusesBadOptions()
{
    QFETCH(QStringList, arguments);
    // Both services are present, so that a request made before the options were checked would
    // succeed and be counted.
    startScreenSaverMock();
    startLoginMock();

    const auto helper = startHelper(arguments);
    QVERIFY(helper->waitForFinished(HelperExitTimeoutMs));
    QCOMPARE(helper->exitStatus(), QProcess::NormalExit);
    // 2 means wrong usage, apart from the 1 for a helper that was called correctly and could
    // obtain nothing.
    QCOMPARE(helper->exitCode(), 2);
    const QString message = QString::fromLocal8Bit(helper->readAllStandardError());
    QVERIFY2(message.contains(u"usage: caffeinate"_s), qPrintable(message));

    // Nothing was asked for, not even for a moment.
    QCOMPARE(screenSaverCalls(u"Inhibit"_s), 0);
    // Also shows that the mock was there to be asked: without it the count would be -1 and the
    // comparison would fail.
    QCOMPARE(loginInhibitCalls(), 0);
}

// Sets up a QCoreApplication, which QProcess and QtDBus need for their events, without requiring a
// display. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestCaffeinate)
#include "tst_caffeinate.moc"
