// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Which Qt platform the window asks for: XWayland first on a Wayland desktop that has it, and never
// against the user's own QT_QPA_PLATFORM.
#include "platformchoice.h"

#include <QtTest/qtest.h>

using namespace Qt::StringLiterals;

// Checks the platform choice as a pure table: each row gives preferredPlatform() its three inputs
// as arguments, and choice() runs once per row of choice_data().
class TestPlatformChoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choice_data();
    void choice();
};

void TestPlatformChoice::choice_data()
{
    // QFETCH finds these columns by name and type at run time, so a rename here must be repeated
    // in choice().
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("X11 session") << QByteArray() << QByteArray() << ":0"_ba << QByteArray();
    // The one row with a non-empty answer: both displays are set and the user chose nothing. Qt
    // tries the list in order, xcb before wayland.
    QTest::newRow("Wayland with XWayland") << QByteArray() << "wayland-0"_ba
                                           << ":1"_ba
                                           << "xcb;wayland"_ba;
    QTest::newRow("Wayland without XWayland")
        << QByteArray() << "wayland-0"_ba << QByteArray() << QByteArray();
    // Differs from the XWayland row only in the first column, so the user's setting alone empties
    // the answer.
    QTest::newRow("user asks for Wayland") << "wayland"_ba
                                           << "wayland-0"_ba
                                           << ":1"_ba << QByteArray();
    QTest::newRow("user asks for xcb") << "xcb"_ba
                                       << "wayland-0"_ba
                                       << ":1"_ba << QByteArray();
    QTest::newRow("no display at all") << QByteArray() << QByteArray() << QByteArray() << QByteArray();
}

void TestPlatformChoice::choice()
{
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, expected);
    QCOMPARE(Tintora::preferredPlatform(qpaPlatform, waylandDisplay, display), expected);
}

// Guiless creates a QCoreApplication, which loads no platform plugin, so this runs without a
// display.
QTEST_GUILESS_MAIN(TestPlatformChoice)
#include "tst_platformchoice.moc"
