// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "reportprinter.h"

#include "colourreportparser.h"
#include "datagramescape.h"
#include "listensummary.h"
#include "receiveconstants.h"

#include <QtCore/qjsonarray.h>
#include <QtCore/qjsondocument.h>
#include <QtCore/qjsonobject.h>

using namespace Qt::StringLiterals;

namespace Tintora::Listen {

namespace {

// These round the text summary only; the JSON summary carries the unrounded doubles.
constexpr int RateDecimals = 2;
constexpr int IntervalDecimals = 3;
constexpr int SecondsDecimals = 3;

// Time of day only, to the millisecond; the date and the UTC offset appear in JSON lines alone.
QByteArray textTime(const QDateTime &time)
{
    return time.toString(u"HH:mm:ss.zzz"_s).toLatin1();
}

// Qt writes no offset for a plain local time, so the time is first converted to one with a fixed
// offset; two hours ahead of UTC then ends in "+02:00".
QString jsonTime(const QDateTime &time)
{
    // With the offset written out, so that the line stands on its own.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QByteArray textOrigin(const DatagramOrigin &origin)
{
    return textTime(origin.time) + "  " + origin.address.toLatin1() + ':' + QByteArray::number(origin.port);
}

// The members shared by report and malformed lines; the callers insert their own into the returned
// object. QJsonObject keeps its keys sorted, so the order of insertion does not show in the
// output.
QJsonObject jsonOrigin(const DatagramOrigin &origin)
{
    return { { u"time"_s, jsonTime(origin.time) },
             { u"from"_s, origin.address },
             { u"port"_s, origin.port } };
}

// The compact form has no line breaks of its own, and JSON escapes those inside strings, so the
// newline added here is the only one and a reader can split the output by lines.
QByteArray jsonLine(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

ReportPrinter::ReportPrinter(Format format, bool swatches)
    : m_format(format)
    , m_swatches(swatches)
{ }

// The comparison is exact and case-sensitive, so a value such as "TrueColor" does not count.
bool ReportPrinter::terminalHasTrueColour(const QByteArray &colorTerm, bool isTty)
{
    return isTty && (colorTerm == "truecolor" || colorTerm == "24bit");
}

// Sets the background colour, writes SwatchCells spaces to make it visible, then resets the
// attributes so that the colour does not run into the following text. Red 255, green 128, blue 0
// gives the parameters 48;2;255;128;0.
QByteArray ReportPrinter::swatch(const ReportColour &colour) const
{
    return "\x1b[48;2;" + QByteArray::number(colour.red) + ';' + QByteArray::number(colour.green) + ';' +
        QByteArray::number(colour.blue) + 'm' + QByteArray(SwatchCells, ' ') + "\x1b[0m";
}

QByteArray ReportPrinter::reportLine(const DatagramOrigin &origin, const ReportColour &colour,
                                     bool tickStart) const
{
    // The JSON branch returns before the swatch is looked at, so no escape sequence gets into it
    // even with swatches on.
    if (m_format == Format::Json) {
        QJsonObject object = jsonOrigin(origin);
        object.insert(u"red"_s, colour.red);
        object.insert(u"green"_s, colour.green);
        object.insert(u"blue"_s, colour.blue);
        object.insert(u"tick_start"_s, tickStart);
        return jsonLine(object);
    }
    // Text lines leave tickStart out; only the JSON form tells which reports start a tick.
    QByteArray line = textOrigin(origin) + "  " + formatColourReport(colour);
    if (m_swatches)
        line += "  " + swatch(colour);
    return line + '\n';
}

QByteArray ReportPrinter::malformedLine(const DatagramOrigin &origin, QByteArrayView datagram) const
{
    // Escaped before the format is chosen, so raw network bytes reach neither form. In JSON the
    // backslash is escaped once more: a line feed byte becomes \x0a here and \\x0a in the output,
    // which a JSON parser turns back into \x0a.
    const QByteArray shown = escapeDatagram(datagram);
    const bool truncated = isShownTruncated(datagram);
    if (m_format == Format::Json) {
        QJsonObject object = jsonOrigin(origin);
        object.insert(u"malformed"_s, QString::fromLatin1(shown));
        object.insert(u"size"_s, datagram.size());
        object.insert(u"truncated"_s, truncated);
        return jsonLine(object);
    }
    // The size is that of the whole datagram, before cutting and escaping: one of 100 bytes reads
    // "100 bytes", followed by the first 64 and the note that says so.
    QByteArray line = textOrigin(origin) + "  malformed, " + QByteArray::number(datagram.size()) +
        " bytes: \"" + shown + '"';
    if (truncated)
        line += " (first " + QByteArray::number(MaxShownDatagramBytes) + " shown)";
    return line + '\n';
}

QByteArray ReportPrinter::summary(const ListenSummary &summary) const
{
    const std::optional<double> rate = summary.reportsPerSecond();
    if (m_format == Format::Json) {
        // A default QJsonValue is null, so reports_per_second is present even when no time has
        // passed and there is no rate.
        QJsonObject object { { u"reports"_s, summary.reports },
                             { u"malformed"_s, summary.malformed },
                             { u"seconds"_s, summary.listeningSeconds },
                             { u"reports_per_second"_s, rate ? QJsonValue(*rate) : QJsonValue() },
                             { u"ticks"_s, summary.ticks } };
        // Stays null without intervals, so the key is written either way.
        QJsonValue interval;
        if (summary.tickIntervalMs) {
            // The name p99, like the label in the text form, is fixed: it has to change together
            // with TickIntervalPercentile.
            interval = QJsonObject { { u"count"_s, summary.tickIntervalMs->count },
                                     { u"median"_s, summary.tickIntervalMs->median },
                                     { u"p99"_s, summary.tickIntervalMs->percentile } };
        }
        object.insert(u"tick_interval_ms"_s, interval);
        // Unlike tick_interval_ms, this key is left out altogether when there are no targets.
        if (!summary.forwards.empty()) {
            QJsonArray forwards;
            for (const ForwardTargetSummary &forward : summary.forwards) {
                forwards.append(QJsonObject { { u"target"_s, forward.target },
                                              { u"sent"_s, forward.sent },
                                              { u"keep_alives"_s, forward.keepAlives },
                                              { u"repeats"_s, forward.repeats },
                                              { u"replaced"_s, forward.replaced },
                                              { u"errors"_s, forward.errors } });
            }
            object.insert(u"forward"_s, forwards);
        }
        // Wrapped in a "summary" member, which report and malformed lines do not have, so a reader
        // of the stream can tell the summary from them.
        return jsonLine(QJsonObject { { u"summary"_s, object } });
    }
    QByteArray text = "--- summary\n";
    text += "reports received:    " + QByteArray::number(summary.reports) + '\n';
    text += "malformed datagrams: " + QByteArray::number(summary.malformed) + '\n';
    text += "reports per second:  " + (rate ? QByteArray::number(*rate, 'f', RateDecimals) : "n/a") +
        " over " + QByteArray::number(summary.listeningSeconds, 'f', SecondsDecimals) + " s of listening\n";
    text += "ticks:               " + QByteArray::number(summary.ticks) + '\n';
    text += "tick interval:       ";
    // The count may exceed the number of values behind the two figures, as it includes intervals
    // the reservoir did not keep.
    if (summary.tickIntervalMs) {
        text += "median " + QByteArray::number(summary.tickIntervalMs->median, 'f', IntervalDecimals) +
            " ms, p99 " + QByteArray::number(summary.tickIntervalMs->percentile, 'f', IntervalDecimals) +
            " ms over " + QByteArray::number(summary.tickIntervalMs->count) + " intervals\n";
    } else {
        text += "n/a (fewer than two ticks from one sender)\n";
    }
    // One line per target in the order given, and nothing at all for an empty list.
    for (const ForwardTargetSummary &forward : summary.forwards) {
        text += "forward " + forward.target.toUtf8() + ": sent " + QByteArray::number(forward.sent) + " (" +
            QByteArray::number(forward.keepAlives) + " keep-alive), skipped as repeats " +
            QByteArray::number(forward.repeats) + ", replaced while held back " +
            QByteArray::number(forward.replaced) + ", errors " + QByteArray::number(forward.errors) + '\n';
    }
    return text;
}

} // namespace Tintora::Listen
