// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "portalresponse.h"
#include "screencapture.h"

#include <QtCore/qobject.h>
#include <QtCore/qstring.h>

#include <memory>

namespace Tintora {

class PipeWireStream;
class ScreenCastPortal;

// For desktops that let applications see the screen only through the desktop portal (GNOME, KDE
// Plasma): the user picks a monitor once, and its PipeWire stream is sampled. The portal is asked on
// the first Start; its restore token is kept in the user's settings so that later runs are not asked
// again where the desktop supports that. A session that failed or ended is asked for again on the next
// Start. A desktop that fails before the first frame (the portal's Start fails, or its session or stream
// ends first: KWin without OpenGL compositing casts nothing) has refused to start: sampling goes off.
// Nothing here ever waits for the portal or for PipeWire.
class PortalScreenCapture final : public QObject, public ScreenCapture
{
    Q_OBJECT

public:
    explicit PortalScreenCapture(QObject *parent = nullptr);
    ~PortalScreenCapture() override;

    std::optional<QRgb> sampleMainScreen() override;
    QString errorString() const override { return m_error; }
    QString failureSummary() const override { return portalOutcomeSummary(m_outcome); }
    void setSampling(bool sampling) override;
    bool refusedToStart() const override { return m_refused; }
    QStringList screenNames() override { return {}; }

private:
    void streamReady(int pipeWireFd, quint32 node, const QString &restoreToken);
    void portalFailed(PortalOutcome outcome, const QString &details);
    void failed(PortalOutcome outcome, const QString &details);
    void storeRestoreToken(const QString &token);

    std::unique_ptr<ScreenCastPortal> m_portal;
    std::unique_ptr<PipeWireStream> m_stream;
    PortalOutcome m_outcome = PortalOutcome::Waiting;
    QString m_error;
    bool m_asking = false;
    bool m_usedRestoreToken = false;
    // Since the last Start: whether a frame arrived, and whether the desktop failed before one did.
    bool m_framed = false;
    bool m_refused = false;
};

} // namespace Tintora
