// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "artnettarget.h"
#include "ddptarget.h"
#include "forwardtargets.h"
#include "huetarget.h"
#include "mqtttarget.h"
#include "sacntarget.h"
#include "targetkind.h"
#include "wledtarget.h"

#include <QtTest/qtest.h>

#include <algorithm>

using namespace Tintora::Listen;
using namespace Qt::StringLiterals;

class TestForwardTarget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptedStrip_data();
    void acceptedStrip();
    void acceptedMqtt_data();
    void acceptedMqtt();
    void acceptedTls_data();
    void acceptedTls();
    void acceptedHue_data();
    void acceptedHue();
    void acceptedDmx_data();
    void acceptedDmx();
    void rejected_data();
    void rejected();
    void keepAlive_data();
    void keepAlive();
};

void TestForwardTarget::acceptedStrip_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("leds");
    // -1: none, as DDP has.
    QTest::addColumn<int>("timeout");
    // With every default written out.
    QTest::addColumn<QString>("displayName");

    QTest::newRow("wled defaults") << u"wled://10.77.0.1?leds=30"_s << u"wled"_s << u"10.77.0.1"_s << 21324
                                   << 30 << 2 << u"wled://10.77.0.1:21324?leds=30&timeout=2"_s;
    QTest::newRow("wled everything") << u"wled://lights.lan:9999/?timeout=255&leds=65535"_s << u"wled"_s
                                     << u"lights.lan"_s << 9999 << 65535 << 255
                                     << u"wled://lights.lan:9999?leds=65535&timeout=255"_s;
    QTest::newRow("upper-case scheme and host")
        << u"WLED://Strip.LAN?leds=1"_s << u"wled"_s << u"strip.lan"_s << 21324 << 1 << 2
        << u"wled://strip.lan:21324?leds=1&timeout=2"_s;
    QTest::newRow("ddp IPv6") << u"ddp://[fd00::7]?leds=480"_s << u"ddp"_s << u"fd00::7"_s << 4048 << 480
                              << -1 << u"ddp://[fd00::7]:4048?leds=480"_s;
    // A link-local address names the interface it is reached on after "%25": by name or by index. Both
    // are checked against this machine's interfaces, so the rows use the loopback, index 1 everywhere.
    // The name keeps the zone as a URL writes it, which also keeps a numeric zone ("%1") from being
    // taken for a placeholder of the text around it.
    QTest::newRow("wled link-local, named zone")
        << u"wled://[fe80::1%25lo]?leds=3"_s << u"wled"_s << u"fe80::1%lo"_s << 21324 << 3 << 2
        << u"wled://[fe80::1%25lo]:21324?leds=3&timeout=2"_s;
    QTest::newRow("wled link-local, numeric zone")
        << u"wled://[fe80::1%251]?leds=3"_s << u"wled"_s << u"fe80::1%1"_s << 21324 << 3 << 2
        << u"wled://[fe80::1%251]:21324?leds=3&timeout=2"_s;
    QTest::newRow("ddp link-local, numeric zone, port")
        << u"ddp://[FE80::a%251]:4049?leds=7"_s << u"ddp"_s << u"fe80::a%1"_s << 4049 << 7 << -1
        << u"ddp://[fe80::a%251]:4049?leds=7"_s;
}

void TestForwardTarget::acceptedStrip()
{
    QFETCH(QString, url);
    QFETCH(QString, kind);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(int, leds);
    QFETCH(int, timeout);
    QFETCH(QString, displayName);

    const ForwardTargetParse parsed = parseForwardTarget(url);
    QVERIFY2(parsed.target, qPrintable(parsed.error));
    QCOMPARE(parsed.target->host(), host);
    QCOMPARE(parsed.target->port(), port);
    QCOMPARE(parsed.target->displayName(), displayName);
    if (kind == u"wled"_s) {
        const auto *wled = dynamic_cast<const WledTarget *>(parsed.target.get());
        QVERIFY(wled);
        QCOMPARE(wled->leds(), leds);
        QCOMPARE(wled->timeoutSeconds(), timeout);
    } else {
        const auto *ddp = dynamic_cast<const DdpTarget *>(parsed.target.get());
        QVERIFY(ddp);
        QCOMPARE(ddp->leds(), leds);
        QCOMPARE(timeout, -1);
    }
}

void TestForwardTarget::acceptedMqtt_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("topic");
    // Shown without the password, with every default written out.
    QTest::addColumn<QString>("displayName");

    QTest::newRow("mqtt plain") << u"mqtt://broker/tintora/colour"_s << u"broker"_s << 1883 << QString()
                                << QString() << u"tintora/colour"_s << u"mqtt://broker:1883/tintora/colour"_s;
    QTest::newRow("mqtt user and password")
        << u"mqtt://ha:s%40cret@10.0.0.5:8883/home/screen"_s << u"10.0.0.5"_s << 8883 << u"ha"_s
        << u"s@cret"_s << u"home/screen"_s << u"mqtt://ha@10.0.0.5:8883/home/screen"_s;
    QTest::newRow("mqtt user only") << u"mqtt://ha@broker/t"_s << u"broker"_s << 1883 << u"ha"_s << QString()
                                    << u"t"_s << u"mqtt://ha@broker:1883/t"_s;
    QTest::newRow("mqtt link-local, named zone")
        << u"mqtt://ha@[fe80::5%25lo]/t"_s << u"fe80::5%lo"_s << 1883 << u"ha"_s << QString() << u"t"_s
        << u"mqtt://ha@[fe80::5%25lo]:1883/t"_s;
    // Text of the URL that looks like a placeholder stays as it is.
    QTest::newRow("mqtt user and topic with %2-like text")
        << u"mqtt://a%252b@broker/%251/%2599"_s << u"broker"_s << 1883 << u"a%2b"_s << QString()
        << u"%1/%99"_s << u"mqtt://a%2b@broker:1883/%1/%99"_s;
    QTest::newRow("mqtt encoded topic")
        << u"mqtt://broker/living%20room/colour"_s << u"broker"_s << 1883 << QString() << QString()
        << u"living room/colour"_s << u"mqtt://broker:1883/living room/colour"_s;
}

void TestForwardTarget::acceptedMqtt()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, topic);
    QFETCH(QString, displayName);

    const ForwardTargetParse parsed = parseForwardTarget(url);
    QVERIFY2(parsed.target, qPrintable(parsed.error));
    const auto *target = dynamic_cast<const MqttTarget *>(parsed.target.get());
    QVERIFY(target);
    QCOMPARE(target->host(), host);
    QCOMPARE(target->port(), port);
    QCOMPARE(target->user(), user);
    QCOMPARE(target->password().value_or(QString()), password);
    QCOMPARE(target->password().has_value(), !password.isEmpty());
    QCOMPARE(target->topic(), topic);
    QCOMPARE(target->displayName(), displayName);
    QVERIFY(!target->tls());
    QVERIFY(target->caFile().isEmpty());
}

void TestForwardTarget::acceptedTls_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("topic");
    // Empty: the system's CA store.
    QTest::addColumn<QString>("caFile");
    QTest::addColumn<QString>("certFile");
    QTest::addColumn<QString>("keyFile");
    QTest::addColumn<QString>("displayName");

    QTest::newRow("mqtts system CAs, port 8883")
        << u"mqtts://broker.lan/tintora/colour"_s << u"broker.lan"_s << 8883 << QString() << QString()
        << u"tintora/colour"_s << QString() << QString() << QString()
        << u"mqtts://broker.lan:8883/tintora/colour"_s;
    QTest::newRow("mqtts user, password, port")
        << u"MQTTS://ha:pw@Broker.LAN:9883/t"_s << u"broker.lan"_s << 9883 << u"ha"_s << u"pw"_s << u"t"_s
        << QString() << QString() << QString() << u"mqtts://ha@broker.lan:9883/t"_s;
    QTest::newRow("mqtts own CA") << u"mqtts://10.0.0.5/t?cafile=/etc/tintora/ca.pem"_s << u"10.0.0.5"_s
                                  << 8883 << QString() << QString() << u"t"_s << u"/etc/tintora/ca.pem"_s
                                  << QString() << QString()
                                  << u"mqtts://10.0.0.5:8883/t?cafile=/etc/tintora/ca.pem"_s;
    QTest::newRow("mqtts client certificate, options in any order")
        << u"mqtts://broker/t?keyfile=me.key&certfile=me.pem&cafile=ca.pem"_s << u"broker"_s << 8883
        << QString() << QString() << u"t"_s << u"ca.pem"_s << u"me.pem"_s << u"me.key"_s
        << u"mqtts://broker:8883/t?cafile=ca.pem&certfile=me.pem&keyfile=me.key"_s;
    QTest::newRow("mqtts client certificate, system CAs")
        << u"mqtts://broker/t?certfile=me.pem&keyfile=me.key"_s << u"broker"_s << 8883 << QString()
        << QString() << u"t"_s << QString() << u"me.pem"_s << u"me.key"_s
        << u"mqtts://broker:8883/t?certfile=me.pem&keyfile=me.key"_s;
    QTest::newRow("mqtts paths with encoded & = and space")
        << u"mqtts://broker/t?cafile=/a%26b%3Dc/my%20ca.pem"_s << u"broker"_s << 8883 << QString()
        << QString() << u"t"_s << u"/a&b=c/my ca.pem"_s << QString() << QString()
        << u"mqtts://broker:8883/t?cafile=/a&b=c/my ca.pem"_s;
}

void TestForwardTarget::acceptedTls()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, topic);
    QFETCH(QString, caFile);
    QFETCH(QString, certFile);
    QFETCH(QString, keyFile);
    QFETCH(QString, displayName);

    const ForwardTargetParse parsed = parseForwardTarget(url);
    QVERIFY2(parsed.target, qPrintable(parsed.error));
    const auto *target = dynamic_cast<const MqttTarget *>(parsed.target.get());
    QVERIFY(target);
    QVERIFY(target->tls());
    QCOMPARE(target->host(), host);
    QCOMPARE(target->port(), port);
    QCOMPARE(target->user(), user);
    QCOMPARE(target->password().value_or(QString()), password);
    QCOMPARE(target->topic(), topic);
    QCOMPARE(target->caFile(), caFile);
    QCOMPARE(target->certFile(), certFile);
    QCOMPARE(target->keyFile(), keyFile);
    QCOMPARE(target->displayName(), displayName);
}

void TestForwardTarget::acceptedHue_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("displayName");

    QTest::newRow("hue by address") << u"hue://192.168.1.20/1a8d99cc-967b-44f2-9202-43f976c0fa6b"_s
                                    << u"192.168.1.20"_s << u"1a8d99cc-967b-44f2-9202-43f976c0fa6b"_s
                                    << u"hue://192.168.1.20/1a8d99cc-967b-44f2-9202-43f976c0fa6b"_s;
    // CLIP v2 writes ids in lower case; one typed in upper case is the same configuration.
    QTest::newRow("hue by name, upper case") << u"HUE://Bridge.LAN/1A8D99CC-967B-44F2-9202-43F976C0FA6B"_s
                                             << u"bridge.lan"_s << u"1a8d99cc-967b-44f2-9202-43f976c0fa6b"_s
                                             << u"hue://bridge.lan/1a8d99cc-967b-44f2-9202-43f976c0fa6b"_s;
    QTest::newRow("hue link-local, named zone")
        << u"hue://[fe80::20%25lo]/00000000-0000-4000-8000-000000000001"_s << u"fe80::20%lo"_s
        << u"00000000-0000-4000-8000-000000000001"_s
        << u"hue://[fe80::20%25lo]/00000000-0000-4000-8000-000000000001"_s;
    QTest::newRow("hue IPv6") << u"hue://[fd00::20]/00000000-0000-4000-8000-000000000001"_s << u"fd00::20"_s
                              << u"00000000-0000-4000-8000-000000000001"_s
                              << u"hue://[fd00::20]/00000000-0000-4000-8000-000000000001"_s;
}

void TestForwardTarget::acceptedHue()
{
    QFETCH(QString, url);
    QFETCH(QString, host);
    QFETCH(QString, configuration);
    QFETCH(QString, displayName);

    const ForwardTargetParse parsed = parseForwardTarget(url);
    QVERIFY2(parsed.target, qPrintable(parsed.error));
    const auto *target = dynamic_cast<const HueTarget *>(parsed.target.get());
    QVERIFY(target);
    QCOMPARE(target->host(), host);
    QCOMPARE(target->port(), 443);
    QCOMPARE(target->entertainmentConfiguration(), configuration);
    // The keys come from the credentials file only.
    QVERIFY(!target->credentials());
    QCOMPARE(target->displayName(), displayName);
    const ForwardTargetParse again = parseForwardTarget(target->displayName());
    const auto *parsedAgain = dynamic_cast<const HueTarget *>(again.target.get());
    QVERIFY(parsedAgain);
    QCOMPARE(parsedAgain->entertainmentConfiguration(), configuration);
}

void TestForwardTarget::acceptedDmx_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("universe");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("priority");
    QTest::addColumn<QString>("displayName");

    const QString sacn = u"sacn"_s;
    const QString artnet = u"artnet"_s;
    // No host: multicast to the universes' groups, so the name shows none.
    QTest::newRow("sacn multicast") << u"sacn://?universe=1&channels=10"_s << sacn << QString() << 5568 << 1
                                    << 10 << 1 << 100
                                    << u"sacn://?universe=1&channels=10&start=1&priority=100"_s;
    QTest::newRow("sacn multicast, other port")
        << u"sacn://:6000?universe=2&channels=1"_s << sacn << QString() << 6000 << 2 << 1 << 1 << 100
        << u"sacn://:6000?universe=2&channels=1&start=1&priority=100"_s;
    // 171 pixels from channel 4: 169 in universe 63998, the last two in 63999.
    QTest::newRow("sacn unicast, everything, up to the last universe")
        << u"sacn://10.0.0.9:5600/?priority=200&start=4&channels=171&universe=63998"_s << sacn
        << u"10.0.0.9"_s << 5600 << 63998 << 171 << 4 << 200
        << u"sacn://10.0.0.9:5600?universe=63998&channels=171&start=4&priority=200"_s;
    QTest::newRow("sacn priority 0, start 510")
        << u"sacn://[fd00::9]?universe=9&channels=1&start=510&priority=0"_s << sacn << u"fd00::9"_s << 5568
        << 9 << 1 << 510 << 0 << u"sacn://[fd00::9]:5568?universe=9&channels=1&start=510&priority=0"_s;
    QTest::newRow("sacn unicast link-local, numeric zone")
        << u"sacn://[fe80::9%251]?universe=1&channels=1"_s << sacn << u"fe80::9%1"_s << 5568 << 1 << 1 << 1
        << 100 << u"sacn://[fe80::9%251]:5568?universe=1&channels=1&start=1&priority=100"_s;
    QTest::newRow("artnet link-local, named zone")
        << u"artnet://[fe80::9%25lo]:6455?universe=3&channels=2"_s << artnet << u"fe80::9%lo"_s << 6455 << 3
        << 2 << 1 << 0 << u"artnet://[fe80::9%25lo]:6455?universe=3&channels=2&start=1"_s;
    QTest::newRow("artnet port-address 0")
        << u"artnet://10.0.0.9?universe=0&channels=1"_s << artnet << u"10.0.0.9"_s << 6454 << 0 << 1 << 1 << 0
        << u"artnet://10.0.0.9:6454?universe=0&channels=1&start=1"_s;
    QTest::newRow("artnet port-address 32767")
        << u"artnet://node.lan:6455?universe=32767&channels=170&start=3"_s << artnet << u"node.lan"_s << 6455
        << 32767 << 170 << 3 << 0 << u"artnet://node.lan:6455?universe=32767&channels=170&start=3"_s;
}

void TestForwardTarget::acceptedDmx()
{
    QFETCH(QString, url);
    QFETCH(QString, kind);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(int, universe);
    QFETCH(int, channels);
    QFETCH(int, start);
    QFETCH(int, priority);
    QFETCH(QString, displayName);

    const ForwardTargetParse parsed = parseForwardTarget(url);
    QVERIFY2(parsed.target, qPrintable(parsed.error));
    const ForwardTarget &target = *parsed.target;
    // Art-Net has no priority: 0 in its rows.
    DmxPatch patch;
    int targetPriority = 0;
    if (kind == u"sacn"_s) {
        const auto *sacn = dynamic_cast<const SacnTarget *>(&target);
        QVERIFY(sacn);
        patch = sacn->patch();
        targetPriority = sacn->priority();
    } else {
        const auto *artnet = dynamic_cast<const ArtNetTarget *>(&target);
        QVERIFY(artnet);
        patch = artnet->patch();
    }
    QCOMPARE(target.host(), host);
    QCOMPARE(target.port(), port);
    QCOMPARE(patch.universe, universe);
    QCOMPARE(patch.channels, channels);
    QCOMPARE(patch.startChannel, start);
    QCOMPARE(targetPriority, priority);
    QCOMPARE(target.displayName(), displayName);
    // The name the user sees is a URL for the same target.
    const ForwardTargetParse again = parseForwardTarget(displayName);
    QVERIFY2(again.target, qPrintable(again.error));
    QCOMPARE(again.target->displayName(), displayName);
}

void TestForwardTarget::rejected_data()
{
    QTest::addColumn<QString>("url");
    // A piece of the message that tells the user what is wrong.
    QTest::addColumn<QString>("says");

    QTest::newRow("empty") << QString() << u"not a target URL"_s;
    QTest::newRow("bare address") << u"10.77.0.1"_s << u"not a target URL"_s;
    QTest::newRow("unknown scheme") << u"http://10.77.0.1/"_s << u"unknown scheme \"http\""_s;
    QTest::newRow("no host") << u"wled://?leds=3"_s << u"no host"_s;
    QTest::newRow("no leds") << u"wled://10.77.0.1"_s << u"leds=30"_s;
    QTest::newRow("leds 0") << u"wled://10.77.0.1?leds=0"_s << u"leds must be"_s;
    QTest::newRow("leds too many") << u"ddp://10.77.0.1?leds=65536"_s << u"leds must be"_s;
    QTest::newRow("leds huge") << u"ddp://10.77.0.1?leds=99999999999999"_s << u"leds must be"_s;
    QTest::newRow("leds negative") << u"wled://10.77.0.1?leds=-1"_s << u"leds must be"_s;
    QTest::newRow("leds signed") << u"wled://10.77.0.1?leds=+3"_s << u"leds must be"_s;
    QTest::newRow("leds leading zero") << u"wled://10.77.0.1?leds=030"_s << u"leds must be"_s;
    QTest::newRow("leds empty") << u"wled://10.77.0.1?leds="_s << u"leds must be"_s;
    QTest::newRow("leds twice") << u"wled://10.77.0.1?leds=3&leds=4"_s << u"twice"_s;
    QTest::newRow("timeout 0") << u"wled://10.77.0.1?leds=3&timeout=0"_s << u"timeout must be"_s;
    QTest::newRow("timeout 256") << u"wled://10.77.0.1?leds=3&timeout=256"_s << u"timeout must be"_s;
    QTest::newRow("timeout on ddp") << u"ddp://10.77.0.1?leds=3&timeout=2"_s
                                    << u"unknown option \"timeout\""_s;
    QTest::newRow("typo") << u"wled://10.77.0.1?led=3"_s << u"unknown option \"led\""_s;
    QTest::newRow("port 0") << u"wled://10.77.0.1:0?leds=3"_s << u"port"_s;
    QTest::newRow("port too big") << u"wled://10.77.0.1:65536?leds=3"_s << u"not a valid URL"_s;
    QTest::newRow("path on wled") << u"wled://10.77.0.1/strip?leds=3"_s << u"no path"_s;
    QTest::newRow("user on ddp") << u"ddp://me@10.77.0.1?leds=3"_s << u"no user name"_s;
    QTest::newRow("fragment") << u"wled://10.77.0.1?leds=3#x"_s << u"\"#\""_s;
    QTest::newRow("mqtt without topic") << u"mqtt://broker"_s << u"names no topic"_s;
    QTest::newRow("mqtt with empty topic") << u"mqtt://broker/"_s << u"names no topic"_s;
    QTest::newRow("mqtt wildcard +") << u"mqtt://broker/a/+/b"_s << u"\"+\""_s;
    QTest::newRow("mqtt wildcard #") << u"mqtt://broker/a/%23"_s << u"\"#\""_s;
    QTest::newRow("mqtt with query") << u"mqtt://broker/t?qos=1"_s << u"no \"?\" options"_s;
    QTest::newRow("mqtt password without user") << u"mqtt://:pw@broker/t"_s << u"needs a user"_s;
    QTest::newRow("mqtts without topic") << u"mqtts://broker?cafile=ca.pem"_s << u"names no topic"_s;
    QTest::newRow("mqtts unknown option")
        << u"mqtts://broker/t?insecure=1"_s << u"unknown option \"insecure\" for mqtts://"_s;
    QTest::newRow("mqtts cafile twice")
        << u"mqtts://broker/t?cafile=a&cafile=b"_s << u"cafile is given twice"_s;
    QTest::newRow("mqtts empty cafile") << u"mqtts://broker/t?cafile="_s << u"cafile needs the path"_s;
    QTest::newRow("mqtts cafile without value") << u"mqtts://broker/t?cafile"_s << u"cafile needs the path"_s;
    QTest::newRow("mqtts NUL in a path") << u"mqtts://broker/t?cafile=a%00b"_s << u"cafile needs the path"_s;
    QTest::newRow("mqtts certfile without keyfile")
        << u"mqtts://broker/t?certfile=me.pem"_s << u"needs both certfile and keyfile"_s;
    QTest::newRow("mqtts keyfile without certfile")
        << u"mqtts://broker/t?keyfile=me.key"_s << u"needs both certfile and keyfile"_s;
    QTest::newRow("mqtts wildcard") << u"mqtts://broker/a/+"_s << u"\"+\""_s;
    QTest::newRow("mqtt with a TLS option") << u"mqtt://broker/t?cafile=ca.pem"_s << u"no \"?\" options"_s;
    QTest::newRow("space in host") << u"wled://my lights?leds=3"_s << u"not a valid URL"_s;
    QTest::newRow("hue without configuration") << u"hue://bridge"_s << u"entertainment configuration's id"_s;
    QTest::newRow("hue short configuration")
        << u"hue://bridge/1a8d99cc-967b-44f2-9202"_s << u"entertainment configuration's id"_s;
    QTest::newRow("hue configuration in braces") << u"hue://bridge/%7B1a8d99cc-967b-44f2-9202-43f976c0fa%7D"_s
                                                 << u"entertainment configuration's id"_s;
    QTest::newRow("hue configuration not hex")
        << u"hue://bridge/1a8d99cc-967b-44f2-9202-43f976c0fa6x"_s << u"entertainment configuration's id"_s;
    QTest::newRow("hue nil configuration")
        << u"hue://bridge/00000000-0000-0000-0000-000000000000"_s << u"entertainment configuration's id"_s;
    QTest::newRow("hue with a port") << u"hue://bridge:8443/1a8d99cc-967b-44f2-9202-43f976c0fa6b"_s
                                     << u"takes no port"_s;
    QTest::newRow("hue with keys in the URL")
        << u"hue://app:key@bridge/1a8d99cc-967b-44f2-9202-43f976c0fa6b"_s << u"no user name or password"_s;
    QTest::newRow("hue with options")
        << u"hue://bridge/1a8d99cc-967b-44f2-9202-43f976c0fa6b?clientkey=00"_s << u"no \"?\" options"_s;
    QTest::newRow("hue without bridge") << u"hue:///1a8d99cc-967b-44f2-9202-43f976c0fa6b"_s << u"no host"_s;
    QTest::newRow("artnet without host") << u"artnet://?universe=1&channels=3"_s << u"no host"_s;
    QTest::newRow("sacn no universe") << u"sacn://?channels=3"_s << u"say which universe"_s;
    QTest::newRow("artnet no channels") << u"artnet://h?universe=1"_s << u"how many RGB pixels"_s;
    QTest::newRow("sacn universe 0") << u"sacn://?universe=0&channels=3"_s
                                     << u"universe must be a number from 1 to 63999, not \"0\""_s;
    QTest::newRow("sacn universe 64000") << u"sacn://h?universe=64000&channels=3"_s << u"universe must be"_s;
    QTest::newRow("artnet universe 32768")
        << u"artnet://h?universe=32768&channels=3"_s << u"universe must be a number from 0 to 32767"_s;
    QTest::newRow("channels 0") << u"sacn://?universe=1&channels=0"_s << u"channels must be"_s;
    QTest::newRow("channels 65536") << u"artnet://h?universe=1&channels=65536"_s << u"channels must be"_s;
    QTest::newRow("start 0") << u"sacn://?universe=1&channels=1&start=0"_s << u"start must be"_s;
    QTest::newRow("start 513") << u"artnet://h?universe=1&channels=1&start=513"_s << u"start must be"_s;
    QTest::newRow("start 511 leaves no room")
        << u"sacn://?universe=1&channels=1&start=511"_s
        << u"start 511 leaves no room for an RGB pixel; it can be 510"_s;
    QTest::newRow("sacn pixels past universe 63999")
        << u"sacn://?universe=63999&channels=171"_s << u"need universes up to 64000"_s;
    QTest::newRow("artnet pixels past 32767")
        << u"artnet://h?universe=32767&channels=171"_s << u"need universes up to 32768"_s;
    QTest::newRow("priority on artnet") << u"artnet://h?universe=1&channels=1&priority=100"_s
                                        << u"unknown option \"priority\" for artnet://"_s;
    QTest::newRow("priority 201") << u"sacn://?universe=1&channels=1&priority=201"_s << u"priority must be"_s;
    QTest::newRow("universe twice") << u"sacn://?universe=1&universe=2&channels=1"_s << u"twice"_s;
    QTest::newRow("leds on sacn") << u"sacn://?universe=1&leds=3"_s << u"unknown option \"leds\""_s;
    QTest::newRow("path on sacn") << u"sacn://h/x?universe=1&channels=1"_s << u"no path"_s;
    QTest::newRow("user on artnet") << u"artnet://me@h?universe=1&channels=1"_s << u"no user name"_s;
    // A zone must name an interface of this machine, by name or by index; the message names it.
    QTest::newRow("unknown interface name")
        << u"wled://[fe80::1%25nosuch0]?leds=3"_s << u"no network interface \"nosuch0\""_s;
    QTest::newRow("unknown interface index")
        << u"ddp://[fe80::1%2599999]?leds=3"_s << u"no network interface \"99999\""_s;
    QTest::newRow("unknown interface index on sacn")
        << u"sacn://[fe80::1%2598765]?universe=1&channels=1"_s << u"no network interface \"98765\""_s;
    QTest::newRow("unknown interface on artnet")
        << u"artnet://[fe80::1%25nosuch0]?universe=1&channels=1"_s << u"no network interface \"nosuch0\""_s;
    QTest::newRow("unknown interface on hue")
        << u"hue://[fe80::1%25nosuch0]/1a8d99cc-967b-44f2-9202-43f976c0fa6b"_s
        << u"no network interface \"nosuch0\""_s;
    // No certificate can name an address together with its zone.
    QTest::newRow("mqtts link-local with zone") << u"mqtts://[fe80::1%25lo]/t"_s << u"certificate"_s;
    // A refusal quotes the target without its password (each spelt ...retPw here).
    QTest::newRow("password, mqtt with query")
        << u"mqtt://user:S3cretPw@host/t?x=1"_s << u"\"mqtt://user:***@host/t?x=1\""_s;
    QTest::newRow("password, not a valid URL")
        << u"mqtt://user:S3cretPw@host:99999/t"_s << u"user:***@host:99999"_s;
    QTest::newRow("password with an @") << u"mqtts://u:S3c@retPw@host/t?insecure=1"_s << u"u:***@host"_s;
    QTest::newRow("password as hue key")
        << u"hue://app:S3cretPw@bridge/1a8d99cc-967b-44f2-9202-43f976c0fa6b"_s << u"app:***@bridge"_s;
    QTest::newRow("password, unknown interface")
        << u"mqtt://me:S3cretPw@[fe80::1%25nosuch0]/t"_s << u"no network interface \"nosuch0\""_s;
    QTest::newRow("password on ddp") << u"ddp://me:S3cretPw@10.77.0.1?leds=3"_s << u"me:***@10.77.0.1"_s;
}

void TestForwardTarget::rejected()
{
    QFETCH(QString, url);
    QFETCH(QString, says);
    const ForwardTargetParse parsed = parseForwardTarget(url);
    QVERIFY(!parsed.target);
    QVERIFY2(parsed.error.contains(says), qPrintable(parsed.error));
    QVERIFY2(!parsed.error.contains(u"retPw"_s), qPrintable(parsed.error));
}

void TestForwardTarget::keepAlive_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("periodMs");
    // Half of WLED's timeout; DDP's one second; nothing for MQTT (-1).
    QTest::newRow("wled default") << u"wled://h?leds=1"_s << 1000;
    QTest::newRow("wled 1 s") << u"wled://h?leds=1&timeout=1"_s << 500;
    QTest::newRow("wled 255 s") << u"wled://h?leds=1&timeout=255"_s << 127500;
    QTest::newRow("ddp") << u"ddp://h?leds=1"_s << 1000;
    QTest::newRow("mqtt") << u"mqtt://h/t"_s << -1;
    QTest::newRow("mqtts") << u"mqtts://h/t"_s << -1;
    // Well within the bridge's 10 s.
    QTest::newRow("hue") << u"hue://h/1a8d99cc-967b-44f2-9202-43f976c0fa6b"_s << 1000;
    // E1.31 sources repeat unchanged data every 800 to 1000 ms; Art-Net nodes get it every second.
    QTest::newRow("sacn") << u"sacn://?universe=1&channels=1"_s << 900;
    QTest::newRow("artnet") << u"artnet://h?universe=1&channels=1"_s << 1000;
}

void TestForwardTarget::keepAlive()
{
    QFETCH(QString, url);
    QFETCH(int, periodMs);
    const ForwardTargetParse parsed = parseForwardTarget(url);
    QVERIFY(parsed.target);
    const std::optional<std::chrono::milliseconds> period = parsed.target->keepAlivePeriod();
    QCOMPARE(period ? int(period->count()) : -1, periodMs);
    // --help says which kinds of target hear the colour again from their rows of the table.
    const QString scheme = QUrl(url).scheme();
    const auto kinds = targetKinds();
    const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const TargetKind *k) {
        return scheme == QLatin1StringView(k->scheme);
    });
    QVERIFY(kind != kinds.end());
    QCOMPARE(!(*kind)->withoutKeepAlive, period.has_value());
}

QTEST_GUILESS_MAIN(TestForwardTarget)
#include "tst_forwardtarget.moc"
