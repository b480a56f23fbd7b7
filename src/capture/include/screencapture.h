// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>
#include <QtGui/qrgb.h>

#include <memory>
#include <optional>

namespace Tintora {

// Reads the sampled pixel of the main screen: the centre of a picture of the screen's central fifth.
// Backends exist per platform; create() picks the best one that works here, and there is always one.
class ScreenCapture
{
public:
    virtual ~ScreenCapture();

    // The colour of the sampled pixel, or nothing when no picture could be had (errorString() says why).
    virtual std::optional<QRgb> sampleMainScreen() = 0;
    virtual QString errorString() const = 0;
    // Why samples fail, in plain words for the window: one short line, no technical details.
    virtual QString failureSummary() const;
    // Sampling was switched on or off. Backends that must ask the user first do it on switching on.
    virtual void setSampling(bool /*sampling*/) { }
    // Whether the source refused to start since sampling was last switched on, so that nothing comes
    // until it is switched on again (the desktop would not share the screen). Sampling then switches
    // itself off.
    virtual bool refusedToStart() const { return false; }
    // The names of the screens connected now, as --screen takes them; empty where the user picks the
    // screen elsewhere (the portal's dialog).
    virtual QStringList screenNames();

    // Needs a QGuiApplication.
    static std::unique_ptr<ScreenCapture> create();
};

} // namespace Tintora
