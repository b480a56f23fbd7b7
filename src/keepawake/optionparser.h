// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "keepawakeoptions.h"

#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>

namespace Tintora::KeepAwake {

// Reads the helper's command line the way getopt reads "dimsut:": single-letter options in any order,
// grouped ("-dismu"), the value of -t attached ("-t3600") or as the next argument ("-t 3600"),
// "--" ends the options. A later -t replaces an earlier one. No assertion letter at all means -i.
// Commands to run are not supported, so any operand is refused. Besides the letters of the command
// it stands in for, it knows -h (also --help) and --version, each ending the reading at once.
class OptionParser
{
public:
    enum class Request { Hold, Help, Version };

    // Returns false and sets errorText() when the command line is refused.
    bool parse(const QStringList &arguments);

    // What the command line asks for; options() only matter for Hold.
    Request request() const { return m_request; }
    KeepAwakeOptions options() const { return m_options; }
    QString errorText() const { return m_errorText; }

private:
    bool answer(Request request);
    bool fail(const QString &text);
    bool setTimeout(const QString &value);

    Request m_request = Request::Hold;
    KeepAwakeOptions m_options;
    QString m_errorText;
};

} // namespace Tintora::KeepAwake
