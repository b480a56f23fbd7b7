// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "optionparser.h"

#include <QtCore/qobject.h>
#include <QtTest/qtest.h>

using namespace Tintora::KeepAwake;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace Tintora::KeepAwake {
// Readable failure messages for QCOMPARE.
char *toString(const KeepAwakeOptions &options)
{
    // Letters for the set flags come first, then the timeout: display and idle with 7 seconds give
    // "{di 7s}", idle alone without a timeout gives "{i forever}". QCOMPARE finds this overload
    // through the namespace of KeepAwakeOptions, so it has to stay in that namespace.
    QByteArray text = "{";
    // The first entry spells out std::pair so that the element type can be deduced; the bare
    // braces after it convert to the same type.
    for (const auto &[set, letter] : { std::pair { options.display, 'd' },
                                       { options.idle, 'i' },
                                       { options.system, 's' },
                                       { options.disk, 'm' },
                                       { options.userActive, 'u' } }) {
        if (set)
            text += letter;
    }
    // Presence of the timeout is tested, not its value, so a timeout of zero prints as " 0s}" and
    // stays distinct from " forever}".
    text += options.timeout ? " " + QByteArray::number(qint64(options.timeout->count())) + "s}" : " forever}";
    // Qt Test releases the returned string with delete[], which matches qstrdup; the local byte
    // array is gone once the function returns.
    return qstrdup(text.constData());
}
} // namespace Tintora::KeepAwake

namespace {
// Flags in the order d, i, s, m, u; the timeout, if any, separately.
KeepAwakeOptions optionsOf(const char *flags, std::optional<std::chrono::seconds> timeout)
{
    // Letters are looked up by presence, so their order and repetition do not matter and any other
    // letter is ignored: "dismu" sets all five flags, "i" sets idle alone.
    const QByteArray f(flags);
    KeepAwakeOptions options;
    options.display = f.contains('d');
    options.idle = f.contains('i');
    options.system = f.contains('s');
    options.disk = f.contains('m');
    options.userActive = f.contains('u');
    options.timeout = timeout;
    return options;
}
} // namespace

// Each test slot runs once per row of the _data slot with the same name, and each row gets a fresh
// parser. Together the three tables fix the possible outcomes of parse(): a Hold request with
// options, a refusal with an error text, or a Help or Version request without options.
class TestOptionParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accepts_data();
    void accepts();
    void refuses_data();
    void refuses();
    void requests_data();
    void requests();
};

void TestOptionParser::accepts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<KeepAwakeOptions>("expected");

    // An empty optional means no time limit, which is not the same as the 0s used further down.
    const std::optional<std::chrono::seconds> forever;
    QTest::newRow("keep-awake command")
        << QStringList { u"-dismu"_s, u"-t"_s, u"3600"_s } << optionsOf("dismu", 3600s);
    QTest::newRow("value attached") << QStringList { u"-dismu"_s, u"-t3600"_s } << optionsOf("dismu", 3600s);
    // The letters are also in another order than in the rows above, and the result must still be
    // equal.
    QTest::newRow("timeout first") << QStringList { u"-t"_s, u"5"_s, u"-umsid"_s } << optionsOf("dismu", 5s);
    QTest::newRow("separate letters")
        << QStringList { u"-u"_s, u"-m"_s, u"-t2"_s, u"-s"_s, u"-i"_s, u"-d"_s } << optionsOf("dismu", 2s);
    // The t takes the next argument as its value because nothing follows it in its own group.
    QTest::newRow("t ends a group") << QStringList { u"-dt"_s, u"7"_s } << optionsOf("d", 7s);
    // Here the rest of the group is the value: u is a flag, t starts the timeout, and 7 is its
    // number.
    QTest::newRow("t ends a group, value attached") << QStringList { u"-ut7"_s } << optionsOf("u", 7s);
    QTest::newRow("letter repeated") << QStringList { u"-dd"_s, u"-d"_s } << optionsOf("d", forever);
    QTest::newRow("later timeout wins")
        << QStringList { u"-i"_s, u"-t"_s, u"5"_s, u"-t"_s, u"7"_s } << optionsOf("i", 7s);
    QTest::newRow("zero seconds") << QStringList { u"-s"_s, u"-t"_s, u"0"_s } << optionsOf("s", 0s);
    QTest::newRow("leading zeros") << QStringList { u"-m"_s, u"-t"_s, u"0042"_s } << optionsOf("m", 42s);
    // This is 2^32 - 1, the upper bound; the "too large" row in refuses_data() is exactly one
    // more.
    QTest::newRow("largest timeout") << QStringList { u"-d"_s, u"-t"_s, u"4294967295"_s }
                                     << optionsOf("d", 4294967295s);
    // Idle is the fallback when no flag letter was given, whether or not there is a timeout.
    QTest::newRow("no letters means idle") << QStringList {} << optionsOf("i", forever);
    QTest::newRow("only a timeout means idle") << QStringList { u"-t"_s, u"10"_s } << optionsOf("i", 10s);
    // A closing double dash is fine as long as no operand follows it.
    QTest::newRow("double dash ends options") << QStringList { u"-d"_s, u"--"_s } << optionsOf("d", forever);
}

void TestOptionParser::accepts()
{
    QFETCH(QStringList, arguments);
    QFETCH(KeepAwakeOptions, expected);

    OptionParser parser;
    // On failure the parser's own error text becomes the test message, which shows why the row was
    // rejected.
    QVERIFY2(parser.parse(arguments), qPrintable(parser.errorText()));
    QCOMPARE(parser.request(), OptionParser::Request::Hold);
    QCOMPARE(parser.options(), expected);
    QVERIFY(parser.errorText().isEmpty());
}

void TestOptionParser::refuses_data()
{
    // The second column is a piece of text that the error message must contain, so the rest of the
    // wording stays free to change.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("mentions");

    QTest::newRow("unknown letter") << QStringList { u"-x"_s } << u"-x"_s;
    // The message has to name the offending letter by itself, not the whole group.
    QTest::newRow("unknown letter in a group") << QStringList { u"-dixsm"_s } << u"-x"_s;
    QTest::newRow("long option") << QStringList { u"--hold"_s } << u"--hold"_s;
    // With a single dash the word is read letter by letter, so it already fails at v; only the
    // double-dash form asks for the version.
    QTest::newRow("version as a letter group") << QStringList { u"-version"_s } << u"-v"_s;
    QTest::newRow("upper case") << QStringList { u"-D"_s } << u"-D"_s;
    QTest::newRow("t without value") << QStringList { u"-dismu"_s, u"-t"_s } << u"-t"_s;
    // The argument after t is not skipped or read as a flag here: the command line is refused and
    // the message names it.
    QTest::newRow("t followed by a letter option") << QStringList { u"-t"_s, u"-d"_s } << u"-d"_s;
    QTest::newRow("not a number") << QStringList { u"-t"_s, u"abc"_s } << u"abc"_s;
    // Only plain digits count as a number: signs, fractions, blanks and unit letters are refused,
    // and the message repeats the value as typed, blanks included.
    QTest::newRow("negative") << QStringList { u"-t"_s, u"-5"_s } << u"-5"_s;
    QTest::newRow("plus sign") << QStringList { u"-t"_s, u"+5"_s } << u"+5"_s;
    QTest::newRow("fraction") << QStringList { u"-t"_s, u"1.5"_s } << u"1.5"_s;
    QTest::newRow("blank before") << QStringList { u"-t"_s, u" 5"_s } << u" 5"_s;
    QTest::newRow("blank after") << QStringList { u"-t5 "_s } << u"5 "_s;
    QTest::newRow("empty value") << QStringList { u"-t"_s, u""_s } << u"-t"_s;
    QTest::newRow("too large") << QStringList { u"-t"_s, u"4294967296"_s } << u"4294967296"_s;
    // This does not even fit into 64 bits, so it catches a conversion that overflows before the
    // range is compared.
    QTest::newRow("far too large") << QStringList { u"-t"_s, u"99999999999999999999999"_s }
                                   << u"99999999999999999999999"_s;
    QTest::newRow("trailing letters") << QStringList { u"-t3600s"_s } << u"3600s"_s;
    QTest::newRow("command to run") << QStringList { u"-i"_s, u"sleep"_s, u"5"_s } << u"sleep"_s;
    // After the double dash even -d is an operand, and operands are refused.
    QTest::newRow("operand after double dash") << QStringList { u"--"_s, u"-d"_s } << u"-d"_s;
    // A lone dash would be found in almost any message, so this row expects the longer phrase.
    QTest::newRow("single dash") << QStringList { u"-"_s } << u"running a command is not supported: -"_s;
}

void TestOptionParser::refuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, mentions);

    OptionParser parser;
    QVERIFY(!parser.parse(arguments));
    QVERIFY2(parser.errorText().contains(mentions), qPrintable(parser.errorText()));
    // A refused command line asks for nothing.
    QCOMPARE(parser.options(), KeepAwakeOptions {});
}

void TestOptionParser::requests_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<OptionParser::Request>("expected");

    QTest::newRow("-h") << QStringList { u"-h"_s } << OptionParser::Request::Help;
    QTest::newRow("--help") << QStringList { u"--help"_s } << OptionParser::Request::Help;
    QTest::newRow("--version") << QStringList { u"--version"_s } << OptionParser::Request::Version;
    // The d read before the h must leave no trace: requests() expects default options for each
    // row.
    QTest::newRow("h in a group") << QStringList { u"-dh"_s } << OptionParser::Request::Help;
    QTest::newRow("after letters") << QStringList { u"-d"_s, u"--version"_s }
                                   << OptionParser::Request::Version;
    // Like getopt, reading stops there: what follows is not looked at.
    QTest::newRow("before a bad letter") << QStringList { u"-h"_s, u"-x"_s } << OptionParser::Request::Help;
}

void TestOptionParser::requests()
{
    QFETCH(QStringList, arguments);
    QFETCH(OptionParser::Request, expected);

    OptionParser parser;
    QVERIFY2(parser.parse(arguments), qPrintable(parser.errorText()));
    QCOMPARE(parser.request(), expected);
    // The idle fallback from accepts_data() must not be applied to a help or version request
    // either.
    QCOMPARE(parser.options(), KeepAwakeOptions {});
}

// The test runs on a QCoreApplication and needs no display. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestOptionParser)
#include "tst_optionparser.moc"
