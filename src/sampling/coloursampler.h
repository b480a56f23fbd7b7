#pragma once

#include "broadcastaddresslookup.h"
#include "failurestreak.h"

#include <QtCore/qobject.h>
#include <QtCore/qtimer.h>
#include <QtGui/qrgb.h>
#include <QtNetwork/qudpsocket.h>

#include <memory>

class QHostAddress;

namespace Tintora {

class ScreenCapture;

// The sampling and reporting cycle of the main window: a 125 ms tick that keeps trying to join the
// multicast group until it succeeds and, while switched on, samples the screen and broadcasts the
// colour as a report, twice per tick. Once joined, the tick rests while sampling is off. It owns the run
// state, the timer and the report socket; it tells its window what to show through signals and never touches
// a widget.
class ColourSampler : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColourSampler)

public:
    explicit ColourSampler(std::unique_ptr<ScreenCapture> capture, QObject *parent = nullptr);
    ~ColourSampler() override;

    bool isJoined() const { return joined; }
    bool isRunning() const { return runningMode; }
    // Whether the tick runs: while the join is still to succeed or sampling is on.
    bool isTicking() const { return Timer_Update.isActive(); }
    const QUdpSocket &socket() const { return UDPSocket1; }

    // Binds the report socket to the report port, sharing it with local listeners.
    // The window does this once, when it opens.
    void prepareSocket();

    // The window's control and handler names, kept as they are:
    // Switches sampling on or off; switched on, it samples at once.
    void Button_Start_Pressed();
    // One tick of the cycle; the timer calls it every 125 ms while it runs.
    void Timer_Update_Action();

Q_SIGNALS:
    void runningModeChanged(bool runningMode);
    // A new sample: the window fills the swatch with it and shows its value texts.
    void colourSampled(QRgb colour);
    // A tick whose sample failed: why, in plain words for the window. Nothing is sent for it.
    void captureFailed(const QString &summary);
    // Every attempt to join the multicast group, with its outcome.
    void joinAttempted(bool joined);

private:
    // The window's control and handler names, kept as they are:
    bool JoinMulticastGroup();
    void GrabScreen();
    void UDPSocket1_SendComplete();

    // Stops the timer when no tick has work: joined and switched off.
    void restIfIdle();

    void sendReport(const QByteArray &report, const QHostAddress &destination);
    void waitForSendSlot();

    // Run state under the window's control and handler names; it exists before the timer and the socket.
    bool runningMode = false;
    bool joined = false;
    bool Sent = true;

    std::unique_ptr<ScreenCapture> m_capture;
    // The window's control and handler names, kept as they are:
    QTimer Timer_Update;
    QUdpSocket UDPSocket1;
    BroadcastAddressLookup m_destination;

    FailureStreak m_captureFailures;
    FailureStreak m_destinationFailures;
    FailureStreak m_sendFailures;
};

} // namespace Tintora
