// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sampledscreen.h"

#include <QtCore/qcoreapplication.h>
#include <QtGui/qguiapplication.h>
#include <QtGui/qscreen.h>

using namespace Qt::StringLiterals;

namespace Tintora {

namespace {
QString &chosen()
{
    static QString name;
    return name;
}
} // namespace

void SampledScreen::choose(const QString &name)
{
    chosen() = name;
}

QString SampledScreen::chosenName()
{
    return chosen();
}

QScreen *SampledScreen::screen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (!isNamed())
        return screens.value(0);
    for (QScreen *screen : screens) {
        if (screen->name() == chosen())
            return screen;
    }
    return nullptr;
}

QStringList SampledScreen::knownNames()
{
    QStringList names;
    for (const QScreen *screen : QGuiApplication::screens())
        names << screen->name();
    return names;
}

QString SampledScreen::missingError()
{
    if (!isNamed() || QGuiApplication::screens().isEmpty())
        return u"there is no screen"_s;
    return u"screen %1 is not connected (connected: %2)"_s.arg(chosen(), knownNames().join(u", "_s));
}

QString SampledScreen::missingSummary()
{
    if (!isNamed())
        return QCoreApplication::translate("Tintora::SampledScreen", "There is no screen");
    return QCoreApplication::translate("Tintora::SampledScreen", "Screen %1 is not connected").arg(chosen());
}

} // namespace Tintora
