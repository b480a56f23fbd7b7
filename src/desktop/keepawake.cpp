// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "keepawake.h"

#include "desktopconstants.h"
#include "desktoplog.h"
#include "sessionbuscheck.h"
#include "tintora-config.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qdir.h>
#include <QtCore/qfileinfo.h>
#include <QtCore/qprocess.h>

using namespace Qt::StringLiterals;

namespace Tintora {

QString helperDirectory(const QString &applicationDir)
{
    const QString here = QFileInfo(applicationDir).canonicalFilePath();
    const QString buildBinDir = QFileInfo(QStringLiteral(TINTORA_BUILD_BINDIR)).canonicalFilePath();
    if (!here.isEmpty() && here == buildBinDir)
        return QDir::cleanPath(QStringLiteral(TINTORA_HELPER_BUILD_DIR));

    // Installed: <prefix>/<bindir>/tintora with the helpers in <prefix>/<libexecdir>/tintora.
    return QDir::cleanPath(applicationDir + u'/' + QStringLiteral(TINTORA_HELPER_FROM_BINDIR));
}

QString shellPathWithHelpers(const QString &systemPath, const QString &helperDir)
{
    const QString base = systemPath.isEmpty() ? QString::fromLatin1(DefaultShellPath) : systemPath;
    if (helperDir.isEmpty())
        return base;
    return base + QDir::listSeparator() + helperDir;
}

bool startKeepAwake()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString helperDir = helperDirectory(QCoreApplication::applicationDirPath());
    environment.insert(u"PATH"_s, shellPathWithHelpers(environment.value(u"PATH"_s), helperDir));
    SessionBusCheck::restoreFor(environment);

    QProcess shell;
    shell.setProgram(QString::fromLatin1(KeepAwakeShell));
    shell.setArguments({ u"-c"_s, QString::fromLatin1(KeepAwakeCommand) });
    shell.setProcessEnvironment(environment);
    // Nothing is read from the command; its complaints, if any, still reach our stderr.
    shell.setStandardInputFile(QProcess::nullDevice());
    shell.setStandardOutputFile(QProcess::nullDevice());
    const bool started = shell.startDetached();
    if (!started)
        qCWarning(lcDesktop) << "could not start" << KeepAwakeShell << "for the keep-awake command";
    return started;
}

} // namespace Tintora
