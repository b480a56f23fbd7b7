// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "portalscreencapture.h"

#include "applicationsettings.h"
#include "capturelog.h"
#include "pipewirestream.h"
#include "screencastportal.h"

#include <QtCore/qsettings.h>
#include <QtDBus/qdbusconnection.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace Tintora {

namespace {
// Where the desktop's permission to cast the chosen monitor is remembered between runs.
constexpr auto RestoreTokenKey = "capture/portalRestoreToken"_L1;
} // namespace

PortalScreenCapture::PortalScreenCapture(QObject *parent)
    : QObject(parent)
    , m_portal(std::make_unique<ScreenCastPortal>(QDBusConnection::sessionBus()))
{
    connect(m_portal.get(), &ScreenCastPortal::streamReady, this, &PortalScreenCapture::streamReady);
    connect(m_portal.get(), &ScreenCastPortal::failed, this, &PortalScreenCapture::portalFailed);
    m_error = u"screen sharing has not been asked for yet"_s;
}

PortalScreenCapture::~PortalScreenCapture() = default;

void PortalScreenCapture::setSampling(bool sampling)
{
    // A Start asks the portal unless a session is already on its way or delivering.
    if (!sampling || m_asking || (m_stream && !m_stream->hasEnded()))
        return;
    m_stream.reset();
    const QString token = applicationSettings().value(RestoreTokenKey).toString();
    m_usedRestoreToken = !token.isEmpty();
    m_asking = true;
    m_framed = false;
    m_refused = false;
    m_outcome = PortalOutcome::Waiting;
    m_error = u"waiting for the screen-cast portal"_s;
    m_portal->start(token);
}

std::optional<QRgb> PortalScreenCapture::sampleMainScreen()
{
    if (!m_stream)
        return std::nullopt;
    m_stream->checkAlive(std::chrono::steady_clock::now());
    if (m_stream->hasEnded()) {
        const QString why = m_stream->errorString();
        m_stream.reset();
        m_portal->close();
        failed(PortalOutcome::StreamEnded, why);
        return std::nullopt;
    }
    const std::optional<QRgb> colour = m_stream->latestPixel();
    if (!colour) {
        m_outcome = PortalOutcome::Waiting;
        m_error = u"the screen-cast stream has sent no frame yet"_s;
    } else {
        m_framed = true;
    }
    return colour;
}

void PortalScreenCapture::streamReady(int pipeWireFd, quint32 node, const QString &restoreToken)
{
    m_asking = false;
    // Each token is good for one use: the one from this Start is the one for the next run.
    storeRestoreToken(restoreToken);
    m_stream = std::make_unique<PipeWireStream>();
    if (!m_stream->open(pipeWireFd, node)) {
        failed(PortalOutcome::StreamFailed, m_stream->errorString());
        m_stream.reset();
        m_portal->close();
        return;
    }
    qCInfo(lcCapture) << "screen-cast stream of PipeWire node" << node << "opened";
}

void PortalScreenCapture::portalFailed(PortalOutcome outcome, const QString &details)
{
    // Neither asking nor streaming: whatever the portal still says is about a session already given up,
    // whose failure the window shows.
    if (!m_asking && !m_stream)
        return;
    failed(outcome, details);
}

void PortalScreenCapture::failed(PortalOutcome outcome, const QString &details)
{
    m_asking = false;
    // A session that failed or ended takes its stream with it.
    m_stream.reset();
    m_outcome = outcome;
    m_error = details;
    // A token that led to a refusal no longer works; the next Start shows the dialog.
    if (m_usedRestoreToken && (outcome == PortalOutcome::Cancelled || outcome == PortalOutcome::Refused))
        storeRestoreToken(QString());
    // The desktop's side failing before the first frame: sharing never started, so it has not "ended"
    // either. The user's own No, and a desktop without the portal, keep their own lines.
    const bool desktopFailed = outcome == PortalOutcome::Refused || outcome == PortalOutcome::StreamFailed ||
        outcome == PortalOutcome::StreamEnded;
    if (desktopFailed && !m_framed) {
        m_refused = true;
        if (outcome == PortalOutcome::StreamEnded)
            m_outcome = PortalOutcome::Refused;
        qCWarning(lcCapture).noquote() << "screen sharing could not start:" << details;
    } else if (outcome == PortalOutcome::StreamEnded) {
        qCWarning(lcCapture).noquote() << "screen sharing has ended:" << details;
    } else {
        qCWarning(lcCapture).noquote() << "screen sharing through the portal failed:" << details;
    }
}

void PortalScreenCapture::storeRestoreToken(const QString &token)
{
    QSettings settings = applicationSettings();
    if (token.isEmpty())
        settings.remove(RestoreTokenKey);
    else
        settings.setValue(RestoreTokenKey, token);
}

} // namespace Tintora
