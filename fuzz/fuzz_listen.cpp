// libFuzzer target for what tintora-listen does with the bytes of a datagram: the strict report parser,
// the escaping of malformed datagrams and the output lines built from them. Besides crashes and
// sanitizer faults it stops on a broken invariant:
// - the parser agrees with a plain reference reading of "R,G,B";
// - whatever it accepts, formatting the colour again gives back the identical bytes;
// - every colour formats to a report that parses back to it;
// - the escaped form is printable ASCII, at most MaxShownDatagramBytes * 4 bytes, and unescapes to the
//   bytes it shows;
// - a malformed-datagram line holds no control character before its line end, in text and in JSON.

#include "colourreportparser.h"
#include "datagramescape.h"
#include "listenconstants.h"
#include "reportprinter.h"
#include "wireformat.h"

#include <QtCore/qjsondocument.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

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
