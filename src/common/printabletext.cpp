// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "printabletext.h"

#include <QtCore/qchar.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Tintora {

namespace {

constexpr char32_t FirstPrintable = 0x20;
constexpr char32_t Delete = 0x7f;
constexpr char32_t LastC1Control = 0x9f;
// The longest UTF-8 encoding of one code point.
constexpr qsizetype MaxUtf8BytesPerChar = 4;
constexpr int HexBase = 16;
constexpr char16_t Ellipsis = u'\u2026';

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

void appendEscaped(QString &out, char32_t codePoint)
{
    if (codePoint < FirstPrintable || (codePoint >= Delete && codePoint <= LastC1Control))
        out += u"\\x"_s + QString::number(uint(codePoint), HexBase).rightJustified(2, u'0');
    else
        out += u"\\u{"_s + QString::number(uint(codePoint), HexBase).rightJustified(4, u'0') + u'}';
}

} // namespace

QString printableText(QStringView text, qsizetype maxChars)
{
    QString out;
    out.reserve(std::min(text.size(), maxChars));
    qsizetype shown = 0;
    qsizetype i = 0;
    for (; i < text.size() && shown < maxChars; ++shown) {
        char32_t codePoint = text[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(codePoint) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        if (codePoint == u'\\')
            out += u"\\\\"_s;
        else if (isShownAsIs(codePoint))
            out += text.sliced(i, units);
        else
            appendEscaped(out, codePoint);
        i += units;
    }
    if (i < text.size())
        out += Ellipsis;
    return out;
}

QString printableText(QByteArrayView utf8, qsizetype maxChars)
{
    // Enough bytes for one code point more than is shown: a cut through a sequence spoils only that
    // one, and its being there brings the ellipsis.
    const qsizetype decoded = std::min(utf8.size(), (maxChars + 1) * MaxUtf8BytesPerChar);
    return printableText(QString::fromUtf8(utf8.first(decoded)), maxChars);
}

} // namespace Tintora
