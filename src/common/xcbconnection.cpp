// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "xcbconnection.h"

#include <QtGui/qguiapplication.h>
#include <QtGui/qguiapplication_platform.h>

using namespace Qt::StringLiterals;

namespace Tintora {

xcb_connection_t *applicationX11Connection()
{
    if (QGuiApplication::platformName() != "xcb"_L1)
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace Tintora
