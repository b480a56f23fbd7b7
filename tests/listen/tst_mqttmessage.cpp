// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mqttmessage.h"

#include <QtCore/qjsonarray.h>
#include <QtCore/qjsondocument.h>
#include <QtCore/qjsonobject.h>
#include <QtCore/qregularexpression.h>
#include <QtTest/qtest.h>

using namespace Tintora::Listen;
using namespace Qt::StringLiterals;

// Checks MQTT payloads as exact bytes and as parsed JSON. The colour rows compare the whole text,
// so key order and the lack of spaces count too. discovery() builds a Home Assistant discovery
// message, takes the node id out of its topic and looks for the same id inside the config payload,
// which ties the two halves together.
class TestMqttMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colourPayload_data();
    void colourPayload();
    void discovery();
};

void TestMqttMessage::colourPayload_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("black") << 0 << 0 << 0 << QByteArray(R"({"r":0,"g":0,"b":0})");
    QTest::newRow("orange") << 255 << 128 << 0 << QByteArray(R"({"r":255,"g":128,"b":0})");
    QTest::newRow("white") << 255 << 255 << 255 << QByteArray(R"({"r":255,"g":255,"b":255})");
}

void TestMqttMessage::colourPayload()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(QByteArray, payload);
    QCOMPARE(mqttColourPayload({ quint8(red), quint8(green), quint8(blue) }), payload);
}

void TestMqttMessage::discovery()
{
    // The space, slash and plus are part of the state topic but not allowed in the node id. They
    // must be gone from the id, while the topic values in the config keep them unchanged.
    const HaDiscoveryMessage message = haDiscoveryMessage(u"living room/colour+x"_s);
    // homeassistant/<component>/<node id>/config, the node id only of [a-zA-Z0-9_-].
    const QRegularExpressionMatch match =
        QRegularExpression(u"^homeassistant/sensor/([a-zA-Z0-9_-]+)/config$"_s).match(message.topic);
    QVERIFY2(match.hasMatch(), qPrintable(message.topic));

    QJsonParseError error;
    // Broken JSON gives an empty object here, so the error is compared next, before the values,
    // and a failure then names the real cause.
    const QJsonObject config = QJsonDocument::fromJson(message.payload, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(config.value(u"state_topic"_s).toString(), u"living room/colour+x"_s);
    QCOMPARE(config.value(u"json_attributes_topic"_s).toString(), u"living room/colour+x"_s);
    QCOMPARE(config.value(u"unique_id"_s).toString(), match.captured(1));
    QVERIFY(config.value(u"value_template"_s).toString().contains(u"value_json.r"_s));
    QVERIFY(
        config.value(u"device"_s).toObject().value(u"identifiers"_s).toArray().contains(match.captured(1)));

    // One sensor per topic, the same on every run.
    QCOMPARE(haDiscoveryMessage(u"living room/colour+x"_s).topic, message.topic);
    QVERIFY(haDiscoveryMessage(u"kitchen/colour"_s).topic != message.topic);
}

QTEST_GUILESS_MAIN(TestMqttMessage)
#include "tst_mqttmessage.moc"
