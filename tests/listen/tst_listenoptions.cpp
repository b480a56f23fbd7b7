// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ddptarget.h"
#include "listenconstants.h"
#include "listenoptions.h"
#include "mqtttarget.h"
#include "wireformat.h"
#include "wledtarget.h"

#include <QtCore/qtemporaryfile.h>
#include <QtTest/qtest.h>

using namespace Tintora;
using namespace Tintora::Listen;
using namespace Qt::StringLiterals;

// Checks how ListenCommandLine turns an argument list into an outcome, options, and help or error
// text. Qt Test calls a slot once per row of the table that its _data partner fills, and QFETCH
// reads the columns. The test slots build their own ListenCommandLine, call parse() with the
// program name as first argument, as in argv, and only then read the results. The MQTT password
// rows also go through the process environment, which mqttPassword() sets and clears again.
class TestListenOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults();
    void accepted_data();
    void accepted();
    void rejected_data();
    void rejected();
    void helpNamesEveryOption();
    void forwarding();
    void mqttPassword_data();
    void mqttPassword();
};

void TestListenOptions::defaults()
{
    ListenCommandLine commandLine;
    QCOMPARE(commandLine.parse({ u"tintora-listen"_s }), ListenCommandLine::Outcome::Run);
    const ReceiveOptions &options = commandLine.options().receive;
    QCOMPARE(options.port, Tintora::ReportPort);
    QVERIFY(!options.multicastGroup);
    QVERIFY(!options.json);
    QVERIFY(!options.count);
    QVERIFY(!options.seconds);
}

// A count or seconds of 0 and a null group stand for an option that was not given. They cannot
// clash with real values, since rejected_data() has 0 refused for both numbers.
void TestListenOptions::accepted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("group");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<double>("seconds");

    // Bare --multicast picks 225.1.2.3. The port is written as 8345 and not as the constant, so a
    // change of ReportPort, which defaults() would simply follow, shows up here.
    QTest::newRow("multicast, default group")
        << QStringList { u"--multicast"_s } << 8345 << u"225.1.2.3"_s << qint64(0) << 0.0;
    QTest::newRow("multicast, own group")
        << QStringList { u"--multicast"_s, u"239.1.1.1"_s } << 8345 << u"239.1.1.1"_s << qint64(0) << 0.0;
    QTest::newRow("everything") << QStringList { u"--port"_s, u"9000"_s, u"--json"_s, u"-n"_s,
                                                 u"20"_s,     u"-s"_s,   u"1.5"_s }
                                << 9000 << QString() << qint64(20) << 1.5;
    QTest::newRow("short port") << QStringList { u"-p"_s, u"65535"_s } << 65535 << QString() << qint64(0)
                                << 0.0;
}

void TestListenOptions::accepted()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, port);
    QFETCH(QString, group);
    QFETCH(qint64, count);
    QFETCH(double, seconds);

    ListenCommandLine commandLine;
    QCOMPARE(commandLine.parse(QStringList { u"tintora-listen"_s } + arguments),
             ListenCommandLine::Outcome::Run);
    const ReceiveOptions &options = commandLine.options().receive;
    QCOMPARE(options.port, port);
    QCOMPARE(options.multicastGroup ? options.multicastGroup->toString() : QString(), group);
    QCOMPARE(options.count.value_or(0), count);
    QCOMPARE(options.seconds.value_or(0), seconds);
}

void TestListenOptions::rejected_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("port 0") << QStringList { u"--port"_s, u"0"_s };
    QTest::newRow("port too big") << QStringList { u"--port"_s, u"65536"_s };
    QTest::newRow("port not a number") << QStringList { u"--port"_s, u"http"_s };
    QTest::newRow("count 0") << QStringList { u"--count"_s, u"0"_s };
    QTest::newRow("count negative") << QStringList { u"--count"_s, u"-3"_s };
    QTest::newRow("seconds 0") << QStringList { u"--seconds"_s, u"0"_s };
    // NaN compares false with every number, so a check for values of zero or less would let it
    // through; it has to be refused as well.
    QTest::newRow("seconds nan") << QStringList { u"--seconds"_s, u"nan"_s };
    QTest::newRow("group without --multicast") << QStringList { u"225.1.2.3"_s };
    QTest::newRow("unicast group") << QStringList { u"--multicast"_s, u"10.77.0.255"_s };
    QTest::newRow("IPv6 group") << QStringList { u"--multicast"_s, u"ff02::1"_s };
    QTest::newRow("two groups") << QStringList { u"--multicast"_s, u"225.1.2.3"_s, u"225.1.2.4"_s };
    QTest::newRow("unknown option") << QStringList { u"--colour"_s };
    QTest::newRow("forward, bad URL") << QStringList { u"--forward"_s, u"wled://10.77.0.1?leds=0"_s };
    QTest::newRow("forward, unknown scheme") << QStringList { u"--forward"_s, u"udp://10.77.0.1:21324"_s };
    QTest::newRow("forward, one good one bad")
        << QStringList { u"--forward"_s, u"ddp://10.77.0.1?leds=3"_s, u"--forward"_s, u"mqtt://broker"_s };
    QTest::newRow("min-interval negative") << QStringList { u"--min-interval"_s, u"-1"_s };
    QTest::newRow("min-interval too long") << QStringList { u"--min-interval"_s, u"60001"_s };
    // The combination decides: 1000 ms is refused here beside a ddp target, while forwarding() has
    // 0 ms accepted beside one.
    QTest::newRow("min-interval leaves no room for the keep-alive")
        << QStringList { u"--min-interval"_s, u"1000"_s, u"--forward"_s, u"ddp://10.77.0.1?leds=3"_s };
    QTest::newRow("ha-discovery without mqtt")
        << QStringList { u"--ha-discovery"_s, u"--forward"_s, u"ddp://10.77.0.1?leds=3"_s };
    // The URL names a user but no password, the case in which mqttPassword() shows the file being
    // used. A missing file must end in an error and not fall through to the variable or to no
    // password.
    QTest::newRow("password file missing")
        << QStringList { u"--mqtt-password-file"_s, u"/nonexistent/password"_s, u"--forward"_s,
                         u"mqtt://u@b/t"_s };
}

void TestListenOptions::rejected()
{
    QFETCH(QStringList, arguments);
    ListenCommandLine commandLine;
    QCOMPARE(commandLine.parse(QStringList { u"tintora-listen"_s } + arguments),
             ListenCommandLine::Outcome::Error);
    QVERIFY(!commandLine.errorText().isEmpty());
}

void TestListenOptions::helpNamesEveryOption()
{
    ListenCommandLine commandLine;
    QCOMPARE(commandLine.parse({ u"tintora-listen"_s, u"--help"_s }), ListenCommandLine::Outcome::Help);
    const QString help = commandLine.helpText();
    // The list is kept by hand, so a new option is covered only once it is added here. QVERIFY2
    // prints the name that is missing.
    for (const QString &name :
         { u"--port"_s, u"--multicast"_s, u"--json"_s, u"--count"_s, u"--seconds"_s, u"GROUP"_s, u"summary"_s,
           u"malformed"_s, u"--forward"_s, u"--min-interval"_s, u"--ha-discovery"_s,
           u"--mqtt-password-file"_s, u"wled://"_s, u"ddp://"_s, u"mqtt://"_s })
        QVERIFY2(help.contains(name), qPrintable(name));
}

void TestListenOptions::forwarding()
{
    ListenCommandLine commandLine;
    QCOMPARE(commandLine.parse({ u"tintora-listen"_s }), ListenCommandLine::Outcome::Run);
    QVERIFY(commandLine.options().forward.targets.empty());
    QCOMPARE(commandLine.options().forward.minInterval, std::chrono::milliseconds(100));

    // The same object parses a second time, and what is read below must come from this call: three
    // targets and 0 ms instead of none and 100 ms.
    QCOMPARE(commandLine.parse({ u"tintora-listen"_s, u"--forward"_s, u"wled://10.77.0.1?leds=30"_s,
                                 u"--forward"_s, u"ddp://10.77.0.1?leds=600"_s, u"--forward"_s,
                                 u"mqtt://10.77.0.1/tintora"_s, u"--min-interval"_s, u"0"_s,
                                 u"--ha-discovery"_s }),
             ListenCommandLine::Outcome::Run);
    const ForwardOptions &forward = commandLine.options().forward;
    QCOMPARE(forward.targets.size(), size_t(3));
    // Targets keep the order of their --forward options. A pointer dynamic_cast gives null for
    // another type, so a wrong order fails the QVERIFY and does not throw.
    QVERIFY(dynamic_cast<const WledTarget *>(forward.targets[0].get()));
    const auto *ddp = dynamic_cast<const DdpTarget *>(forward.targets[1].get());
    QVERIFY(ddp);
    QCOMPARE(ddp->leds(), 600);
    const auto *mqtt = dynamic_cast<const MqttTarget *>(forward.targets[2].get());
    QVERIFY(mqtt);
    QCOMPARE(mqtt->topic(), u"tintora"_s);
    QCOMPARE(forward.minInterval, std::chrono::milliseconds(0));
    QVERIFY(mqtt->haDiscovery());
}

// The rows give the order of precedence: the URL, then the file, then the variable. Lower sources
// hold other values, so that taking the wrong one shows.
void TestListenOptions::mqttPassword_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("fileContents"); // empty: no --mqtt-password-file
    QTest::addColumn<QByteArray>("environment"); // empty: not set
    QTest::addColumn<QString>("password"); // empty: none

    QTest::newRow("from the URL, before file and variable")
        << u"mqtt://u:url@b/t"_s << QByteArray("file\n") << QByteArray("env") << u"url"_s;
    // The line end, here \r\n, is cut off together with the second line, but the space inside
    // "file pass" stays.
    QTest::newRow("from the file, first line only, before the variable")
        << u"mqtt://u@b/t"_s << QByteArray("file pass\r\nsecond line\n") << QByteArray("env")
        << u"file pass"_s;
    QTest::newRow("from the variable") << u"mqtt://u@b/t"_s << QByteArray() << QByteArray("env") << u"env"_s;
    QTest::newRow("none") << u"mqtt://u@b/t"_s << QByteArray() << QByteArray() << QString();
    // Without a user in the URL the file and the variable are both ignored, although both are
    // filled.
    QTest::newRow("no user, no password")
        << u"mqtt://b/t"_s << QByteArray("file") << QByteArray("env") << QString();
}

void TestListenOptions::mqttPassword()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, fileContents);
    QFETCH(QByteArray, environment);
    QFETCH(QString, password);

    QStringList arguments { u"tintora-listen"_s, u"--forward"_s, url };
    QTemporaryFile file;
    if (!fileContents.isEmpty()) {
        QVERIFY(file.open());
        file.write(fileContents);
        // Closing writes the buffered bytes out before parse() reads the file by its name. The
        // file itself stays until the QTemporaryFile is destroyed at the end of the slot.
        file.close();
        arguments << u"--mqtt-password-file"_s << file.fileName();
    }
    // Unset explicitly for an empty column, since the variable may already be set where the test
    // was started.
    if (environment.isEmpty())
        qunsetenv(MqttPasswordVariable);
    else
        qputenv(MqttPasswordVariable, environment);

    ListenCommandLine commandLine;
    QCOMPARE(commandLine.parse(arguments), ListenCommandLine::Outcome::Run);
    // Cleared ahead of the checks below, because a failing one returns at once and would skip it.
    qunsetenv(MqttPasswordVariable);
    const auto *target = dynamic_cast<const MqttTarget *>(commandLine.options().forward.targets.at(0).get());
    QVERIFY(target);
    QCOMPARE(target->password().value_or(QString()), password);
    // value_or() above makes an empty password and no password look alike; this line tells them
    // apart.
    QCOMPARE(target->password().has_value(), !password.isEmpty());
}

QTEST_GUILESS_MAIN(TestListenOptions)
#include "tst_listenoptions.moc"
