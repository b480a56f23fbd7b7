// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screencapture.h"

#include <QtCore/qpoint.h>
#include <QtCore/qstring.h>

#include <memory>

namespace Tintora {

// Wayland backend for compositors that offer wlr-screencopy (wlroots and others): each sample asks the
// compositor to copy the one logical unit around the sampled pixel into a shared-memory buffer that is
// kept from one sample to the next. It has a connection of its own to the compositor, so it works
// whether Qt itself runs on Wayland or on X11 through XWayland. No wait for the compositor is longer
// than a fraction of a tick: a compositor that stops answering fails the sample, it never hangs the
// window.
class WlrScreencopyCapture final : public ScreenCapture
{
public:
    // The newest version of zwlr_screencopy_manager_v1 that this backend knows.
    static constexpr int ProtocolVersion = 3;

    // Connects to the compositor that WAYLAND_DISPLAY names; nothing when there is none or it does
    // not offer screencopy, and `why` says which.
    static std::unique_ptr<WlrScreencopyCapture> connectToCompositor(QString *why);
    ~WlrScreencopyCapture() override;

    std::optional<QRgb> sampleMainScreen() override;
    QString errorString() const override { return m_error; }
    QString failureSummary() const override { return m_summary; }
    // The compositor's output names, which are also what XWayland's screens are called on some
    // versions only; --screen takes these.
    QStringList screenNames() override;

    // Where the next sample is read: the compositor's name of the main output and the device pixel on
    // it. Nothing when there is no output.
    struct Target
    {
        QString outputName;
        QPoint devicePixel;
    };
    std::optional<Target> mainScreenTarget();

private:
    struct State;
    explicit WlrScreencopyCapture(std::unique_ptr<State> state);
    std::optional<QRgb> fail(const QString &summary, const QString &error);

    std::unique_ptr<State> d;
    QString m_error;
    QString m_summary;
};

} // namespace Tintora
