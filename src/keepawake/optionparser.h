#pragma once

#include "keepawakeoptions.h"

#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>

namespace Tintora::KeepAwake {

// Reads the helper's command line the way getopt reads "dimsut:": single-letter options in any order,
// grouped ("-dismu"), the value of -t attached ("-t3600") or as the next argument ("-t 3600"),
// "--" ends the options. A later -t replaces an earlier one. No assertion letter at all means -i.
// Commands to run are not supported, so any operand is refused.
class OptionParser
{
public:
    // Returns false and sets errorText() when the command line is refused.
    bool parse(const QStringList &arguments);

    KeepAwakeOptions options() const { return m_options; }
    QString errorText() const { return m_errorText; }

private:
    bool fail(const QString &text);
    bool setTimeout(const QString &value);

    KeepAwakeOptions m_options;
    QString m_errorText;
};

} // namespace Tintora::KeepAwake
