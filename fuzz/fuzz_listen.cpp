// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target for what tintora-listen does with the bytes of a datagram: the strict report parser,
// the escaping of malformed datagrams and the output lines built from them. Besides crashes and
// sanitizer faults it stops on a broken invariant:
// - the parser agrees with a plain reference reading of "R,G,B";
// - whatever it accepts, formatting the colour again gives back the identical bytes;
// - every colour formats to a report that parses back to it;
// - the escaped form is printable ASCII, at most MaxShownDatagramBytes * 4 bytes, and unescapes to the
//   bytes it shows;
// - a malformed-datagram line holds no control character before its line end, in text and in JSON;
// - text a peer chose, shown with printableText() (as UTF-8 and as raw UTF-16, which may hold lone
//   surrogates), holds no control, format, separator, private-use, unassigned or surrogate code point,
//   keeps at most the bound's code points of the text, and unescapes to a prefix of the text, all of it
//   unless an ellipsis says it was cut.

#include "colourreportparser.h"
#include "datagramescape.h"
#include "printabletext.h"
#include "receiveconstants.h"
#include "reportprinter.h"
#include "wireformat.h"

#include <QtCore/qjsondocument.h>
#include <QtCore/qstring.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

using namespace Tintora;
using namespace Tintora::Listen;

namespace {

void check(bool condition, const char *invariant)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", invariant);
        std::abort();
    }
}

bool isPrintableAscii(char c)
{
    return uchar(c) >= 0x20 && uchar(c) < 0x7f;
}

// The rule of what printableText() may leave as it is, stated again here on purpose: the fuzzer checks
// the function against it rather than against the function's own helper.
bool isShownAsIs(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

// Not QString::fromUcs4(), which drops a leading U+FEFF as a byte order mark.
void appendCodePoint(QString &text, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint))
        text.append(QChar(QChar::highSurrogate(codePoint))).append(QChar(QChar::lowSurrogate(codePoint)));
    else
        text.append(QChar(char16_t(codePoint)));
}

// The text printableText() showed, its escapes undone, and whether it ended in the ellipsis of a cut.
std::optional<std::pair<QString, bool>> unescapeText(const QString &shown)
{
    QString text;
    const QList<uint> codePoints = shown.toUcs4();
    for (qsizetype i = 0; i < codePoints.size(); ++i) {
        const char32_t c = codePoints[i];
        if (c == 0x2026 && i == codePoints.size() - 1)
            return std::pair { text, true };
        if (!isShownAsIs(c))
            return std::nullopt;
        if (c != u'\\') {
            appendCodePoint(text, c);
            continue;
        }
        if (++i == codePoints.size())
            return std::nullopt;
        if (codePoints[i] == u'\\') {
            text += u'\\';
            continue;
        }
        qsizetype first = 0;
        qsizetype end = 0;
        if (codePoints[i] == u'x' && i + 2 < codePoints.size()) {
            first = i + 1;
            end = i + 3;
            i += 2;
        } else if (codePoints[i] == u'u' && i + 1 < codePoints.size() && codePoints[i + 1] == u'{') {
            const qsizetype close = codePoints.indexOf(u'}', i);
            if (close < 0)
                return std::nullopt;
            first = i + 2;
            end = close;
            i = close;
        } else {
            return std::nullopt;
        }
        QString hex;
        for (qsizetype h = first; h < end; ++h)
            hex += QChar(char16_t(codePoints[h]));
        bool ok = false;
        const char32_t escaped = hex.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        appendCodePoint(text, escaped);
    }
    return std::pair { text, false };
}

void checkPrintable(const QString &text, qsizetype bound)
{
    const QString shown = printableText(text, bound);
    const std::optional<std::pair<QString, bool>> back = unescapeText(shown);
    check(back.has_value(), "printable text holds only characters shown as they are, and whole escapes");
    const auto &[prefix, cut] = *back;
    check(text.startsWith(prefix), "printable text unescapes to a prefix of the text");
    check(cut == (prefix.size() < text.size()), "printable text is cut only where an ellipsis says so");
    check(prefix.toUcs4().size() <= bound, "printable text keeps at most the bound's code points");
}

// The rule written out the long way, to compare the parser with.
std::optional<ReportColour> referenceParse(std::string_view text)
{
    int values[ReportChannelCount] = {};
    for (int field = 0; field < ReportChannelCount; ++field) {
        const std::size_t comma = text.find(ReportSeparator);
        const bool last = field == ReportChannelCount - 1;
        if (last != (comma == std::string_view::npos))
            return std::nullopt;
        const std::string_view number = text.substr(0, comma);
        if (number.empty() || number.size() > 3 || (number.size() > 1 && number.front() == '0'))
            return std::nullopt;
        if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        for (const char c : number)
            values[field] = values[field] * 10 + (c - '0');
        if (values[field] > MaxChannelValue)
            return std::nullopt;
        text = last ? std::string_view() : text.substr(comma + 1);
    }
    return ReportColour { quint8(values[0]), quint8(values[1]), quint8(values[2]) };
}

QByteArray unescape(const QByteArray &escaped)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            bytes.append(escaped[i]);
            continue;
        }
        check(i + 1 < escaped.size(), "a backslash in the escaped form starts an escape");
        if (escaped[i + 1] == 'x') {
            const QByteArray hex = escaped.mid(i + 2, 2);
            check(hex.size() == 2 && QByteArray::fromHex(hex).size() == 1,
                  "\\x is followed by two hex digits");
            bytes.append(QByteArray::fromHex(hex).at(0));
            i += 3;
        } else {
            check(escaped[i + 1] == '\\' || escaped[i + 1] == '"',
                  "only backslash and quote escape themselves");
            bytes.append(escaped[i + 1]);
            ++i;
        }
    }
    return bytes;
}

void checkLine(const QByteArray &line)
{
    check(line.endsWith('\n'), "an output line ends in a line end");
    check(std::all_of(line.cbegin(), line.cend() - 1, isPrintableAscii), "an output line is printable ASCII");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView datagram(reinterpret_cast<const char *>(data), qsizetype(size));

    const std::optional<ReportColour> colour = parseColourReport(datagram);
    const std::optional<ReportColour> reference = referenceParse(std::string_view(datagram.data(), size));
    check(colour.has_value() == reference.has_value() && (!colour || *colour == *reference),
          "the parser agrees with the reference reading");
    if (colour)
        check(formatColourReport(*colour) == datagram, "an accepted report formats back to the same bytes");

    if (size >= 3) {
        const ReportColour any { data[0], data[1], data[2] };
        const std::optional<ReportColour> back = parseColourReport(formatColourReport(any));
        check(back && *back == any, "every colour's report parses back to it");
    }

    const QByteArray escaped = escapeDatagram(datagram);
    check(std::all_of(escaped.cbegin(), escaped.cend(), isPrintableAscii),
          "escaped bytes are printable ASCII");
    check(escaped.size() <= MaxShownDatagramBytes * MaxEscapedBytesPerByte, "the escaped form is bounded");
    check(unescape(escaped) == datagram.first(std::min(datagram.size(), MaxShownDatagramBytes)),
          "the escaped form unescapes to the shown bytes");

    // Small bounds to reach the cut, and the one the programs use.
    QString utf16(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(utf16.data(), data, std::size_t(utf16.size()) * sizeof(QChar));
    for (const qsizetype bound : { qsizetype(1), qsizetype(7), MaxPrintableChars }) {
        checkPrintable(utf16, bound);
        const QString fromUtf8 = printableText(datagram, bound);
        const std::optional<std::pair<QString, bool>> back = unescapeText(fromUtf8);
        check(back && QString::fromUtf8(datagram).startsWith(back->first),
              "printable UTF-8 unescapes to a prefix of its decoded text");
    }

    static const DatagramOrigin origin { QDateTime::currentDateTime(), QStringLiteral("10.77.0.1"),
                                         ReportPort };
    static const ReportPrinter text(ReportPrinter::Format::Text, true);
    static const ReportPrinter json(ReportPrinter::Format::Json, false);
    checkLine(text.malformedLine(origin, datagram));
    const QByteArray jsonLine = json.malformedLine(origin, datagram);
    checkLine(jsonLine);
    check(QJsonDocument::fromJson(jsonLine).isObject(), "a JSON line is one object");
    return 0;
}
