// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "printabletext.h"

#include <QtCore/qbytearray.h>
#include <QtTest/qtest.h>

using namespace Qt::StringLiterals;
using Tintora::printableText;

// What a terminal or a log gets of text that a peer chose.
class TestPrintableText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escapes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("maxChars");
        QTest::addColumn<QString>("shown");

        QTest::newRow("plain") << u"Living room"_s << qsizetype(200) << u"Living room"_s;
        QTest::newRow("any script stays") << u"Küche 客厅 🎬"_s << qsizetype(200) << u"Küche 客厅 🎬"_s;
        QTest::newRow("backslash") << u"a\\b"_s << qsizetype(200) << u"a\\\\b"_s;
        // An OSC that retitles the terminal and a CSI that clears it.
        QTest::newRow("escape sequences") << u"Living \x1b]0;pwned\x07\x1b[2J"_s << qsizetype(200)
                                          << u"Living \\x1b]0;pwned\\x07\\x1b[2J"_s;
        QTest::newRow("line breaks") << u"a\nb\rc\td"_s << qsizetype(200) << u"a\\x0ab\\x0dc\\x09d"_s;
        QTest::newRow("DEL and C1 CSI") << u"a\x7f\u009b2J"_s << qsizetype(200) << u"a\\x7f\\x9b2J"_s;
        // Turns the rest of the line around on screen, and two that are not there at all.
        QTest::newRow("bidi override") << u"abc\u202Etxt.exe"_s << qsizetype(200) << u"abc\\u{202e}txt.exe"_s;
        QTest::newRow("invisible") << u"a\u200Bb\u2028c\uE000"_s << qsizetype(200)
                                   << u"a\\u{200b}b\\u{2028}c\\u{e000}"_s;
        QTest::newRow("lone surrogates")
            << QString(QChar(0xd83c)) + u"x"_s + QChar(0xdfac) << qsizetype(200) << u"\\u{d83c}x\\u{dfac}"_s;
        QTest::newRow("cut") << u"abcdef"_s << qsizetype(3) << u"abc…"_s;
        QTest::newRow("exactly the bound") << u"abc"_s << qsizetype(3) << u"abc"_s;
        // A pair is one character: it is kept whole or left out whole.
        QTest::newRow("cut counts code points") << u"🎬🎬🎬"_s << qsizetype(2) << u"🎬🎬…"_s;
        QTest::newRow("escapes count once") << u"\x1b\x1b\x1b"_s << qsizetype(2) << u"\\x1b\\x1b…"_s;
        QTest::newRow("empty") << QString() << qsizetype(200) << QString();
    }

    void escapes()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, maxChars);
        QFETCH(QString, shown);
        QCOMPARE(printableText(text, maxChars), shown);
        // Lone surrogates have no UTF-8 form.
        if (QString::fromUtf8(text.toUtf8()) == text)
            QCOMPARE(printableText(text.toUtf8(), maxChars), shown);
    }

    void boundsAMegabyte()
    {
        const QString huge = QString(1'000'000, u'\x1b');
        const QString shown = printableText(huge);
        QCOMPARE(shown, QString(u"\\x1b"_s.repeated(Tintora::MaxPrintableChars) + u'…'));
    }

    void utf8IsDecodedSafely_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<qsizetype>("maxChars");
        QTest::addColumn<QString>("shown");

        QTest::newRow("malformed") << QByteArray("a\xff\xc0z") << qsizetype(200) << u"a\uFFFD\uFFFDz"_s;
        // The cut falls inside the third character, which is not shown anyway.
        QTest::newRow("cut inside a sequence")
            << QByteArray("\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac") << qsizetype(1) << u"€…"_s;
        QTest::newRow("four-byte characters at the bound")
            << QByteArray("\xf0\x9f\x8e\xac\xf0\x9f\x8e\xac\xf0\x9f\x8e\xac") << qsizetype(2) << u"🎬🎬…"_s;
    }

    void utf8IsDecodedSafely()
    {
        QFETCH(QByteArray, utf8);
        QFETCH(qsizetype, maxChars);
        QFETCH(QString, shown);
        QCOMPARE(printableText(QByteArrayView(utf8), maxChars), shown);
    }
};

QTEST_GUILESS_MAIN(TestPrintableText)
#include "tst_printabletext.moc"
