// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "optionparser.h"

#include <QtCore/qglobal.h>

#include <limits>

namespace Tintora::KeepAwake {

namespace {
// Compares with the plain range '0' to '9' because QChar::isDigit() also accepts the digits of
// other scripts. "3600" passes; "+5", "1.5" and the empty text do not.
bool isAsciiDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}
} // namespace

bool OptionParser::parse(const QStringList &arguments)
{
    // Starts from a clean state, so a second parse() keeps nothing of the first.
    m_request = Request::Hold;
    m_options = {};
    m_errorText.clear();

    qsizetype index = 0;
    for (; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        // Steps past the "--" itself, so that index stands on the first operand, if there is one,
        // for the check after the loop.
        if (argument == u"--") {
            ++index;
            break;
        }
        if (argument == u"--help")
            return answer(Request::Help);
        if (argument == u"--version")
            return answer(Request::Version);
        // Must stay between the known long options and the letter groups: further up it would
        // refuse "--help", further down the second dash would be read as a letter.
        if (argument.startsWith(u"--"))
            return fail(QStringLiteral("unknown option %1").arg(argument));
        if (argument.size() < 2 || !argument.startsWith(u'-'))
            break;

        // Starts at 1 to skip the dash. In "-dt60" the d sets display, then t at position 2 takes
        // mid(3), "60", as its value.
        for (qsizetype letter = 1; letter < argument.size(); ++letter) {
            switch (argument.at(letter).unicode()) {
            case u'd':
                m_options.display = true;
                break;
            case u'i':
                m_options.idle = true;
                break;
            case u's':
                m_options.system = true;
                break;
            case u'm':
                m_options.disk = true;
                break;
            case u'u':
                m_options.userActive = true;
                break;
            case u'h':
                return answer(Request::Help);
            case u't': {
                // The rest of the group is the value; without a rest, the next argument is.
                QString value = argument.mid(letter + 1);
                if (value.isEmpty()) {
                    // Moves index onto the value, so the outer loop goes on with the argument
                    // after it. Whatever stands there is taken: "-t -d" fails on the value "-d".
                    if (++index >= arguments.size())
                        return fail(QStringLiteral("option -t needs a number of seconds"));
                    value = arguments.at(index);
                }
                if (!setTimeout(value))
                    return false;
                // The break below leaves only the switch; this ends the letter loop, as the rest
                // of the group was the value.
                letter = argument.size();
                break;
            }
            default:
                return fail(QStringLiteral("unknown option -%1").arg(argument.at(letter)));
            }
        }
    }

    if (index < arguments.size())
        return fail(QStringLiteral("running a command is not supported: %1").arg(arguments.at(index)));

    // The two checks cover all five assertion letters between them, so "-t 60" alone becomes idle
    // for 60 seconds.
    if (!m_options.wantsSessionInhibitor() && !m_options.wantsSystemInhibitor())
        m_options.idle = true;
    return true;
}

// Drops the letters read so far: "-dh" gives Help with empty options.
bool OptionParser::answer(Request request)
{
    m_options = {};
    m_request = request;
    return true;
}

bool OptionParser::fail(const QString &text)
{
    m_options = {};
    m_errorText = text;
    return false;
}

bool OptionParser::setTimeout(const QString &value)
{
    // Digits only: no sign, blanks or fractions, which the number conversion would let through.
    bool ok = false;
    // Where the text is not all digits, ok stays false; toULongLong() also clears it on overflow.
    // The largest value accepted is 4294967295, and 0 is stored as a timeout of zero, which
    // differs from having no timeout.
    const qulonglong seconds = isAsciiDigits(value) ? value.toULongLong(&ok) : 0;
    if (!ok || seconds > std::numeric_limits<quint32>::max())
        return fail(QStringLiteral("bad number of seconds for -t: \"%1\"").arg(value));
    m_options.timeout = std::chrono::seconds(seconds);
    return true;
}

} // namespace Tintora::KeepAwake
