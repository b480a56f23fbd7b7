#include "listenoptions.h"
#include "wireformat.h"

#include <QtTest/qtest.h>

using namespace Tintora::Listen;
using namespace Qt::StringLiterals;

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
};

void TestListenOptions::defaults()
{
    ListenCommandLine commandLine;
    QCOMPARE(commandLine.parse({ u"tintora-listen"_s }), ListenCommandLine::Outcome::Run);
    const ListenOptions &options = commandLine.options();
    QCOMPARE(options.port, Tintora::ReportPort);
    QVERIFY(!options.multicastGroup);
    QVERIFY(!options.json);
    QVERIFY(!options.count);
    QVERIFY(!options.seconds);
}

void TestListenOptions::accepted_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("group");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<double>("seconds");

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
    const ListenOptions &options = commandLine.options();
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
    QTest::newRow("seconds nan") << QStringList { u"--seconds"_s, u"nan"_s };
    QTest::newRow("group without --multicast") << QStringList { u"225.1.2.3"_s };
    QTest::newRow("unicast group") << QStringList { u"--multicast"_s, u"10.77.0.255"_s };
    QTest::newRow("IPv6 group") << QStringList { u"--multicast"_s, u"ff02::1"_s };
    QTest::newRow("two groups") << QStringList { u"--multicast"_s, u"225.1.2.3"_s, u"225.1.2.4"_s };
    QTest::newRow("unknown option") << QStringList { u"--colour"_s };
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
    for (const QString &name : { u"--port"_s, u"--multicast"_s, u"--json"_s, u"--count"_s, u"--seconds"_s,
                                 u"GROUP"_s, u"summary"_s, u"malformed"_s })
        QVERIFY2(help.contains(name), qPrintable(name));
}

QTEST_GUILESS_MAIN(TestListenOptions)
#include "tst_listenoptions.moc"
