// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "coloursampler.h"

#include <QtCore/qtimer.h>
#include <QtWidgets/qmainwindow.h>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace Tintora {

class MainMenuBar;
class ProgressWheel;
class ReportSender;
class ScreenCapture;
class SwatchCanvas;

// The application's only window: a small, fixed-size window that floats above all others with the
// Start/Stop button, a busy indicator, the value labels and the colour swatch. It owns the report
// sender, the sampler that does the work and the timer that drives it, and shows what the sampler
// reports. Opening the window prepares the report sender and keeps the computer awake; closing it
// ends the program.
class Window1 : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Window1)

public:
    // Sends the reports over UDP.
    Window1(std::unique_ptr<ScreenCapture> capture, MainMenuBar *menuBar, QWidget *parent = nullptr);
    Window1(std::unique_ptr<ScreenCapture> capture, std::unique_ptr<ReportSender> sender,
            MainMenuBar *menuBar, QWidget *parent = nullptr);
    ~Window1() override;

    // Switches sampling on, as a press on Start does; nothing when it is on already (--start).
    void startSampling();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The window's control and handler names, kept as they are:
    // Switches sampling on or off; switched on, it samples at once.
    void Button_Start_Pressed();
    // One tick of the cycle; the timer calls it every 125 ms while it runs: joins the multicast group
    // until that succeeds, then, while sampling is on, samples the screen and reports the colour.
    void Timer_Update_Action();
    void Event_Opening();
    // Returns whether to keep the window open; it never does.
    bool Event_CancelClosing(bool appQuitting);

    // Stops the timer when no tick has work: joined and switched off.
    void restIfIdle();

    void showRunningMode(bool runningMode);
    void showColour(QRgb colour);
    void showCaptureFailure(const QString &summary);

    QLabel *createLabel(const char *name, const QRect &geometry, const char *text, Qt::Alignment alignment);

    // The report sender under the window's control name; the sampler, with the run state, sends
    // through it and so comes after it.
    std::unique_ptr<ReportSender> UDPSocket1;
    ColourSampler m_sampler;
    bool m_opened = false;
    // The colour the swatch and the value labels show, if they show one.
    std::optional<QRgb> m_shownColour;

    // The window's control and handler names, kept as they are; Label_R1 to Label_R3 show the
    // letters R, G and B beside the values in Label_R, Label_G and Label_B.
    QTimer Timer_Update;
    QPushButton *Button_Start = nullptr;
    ProgressWheel *ProgressWheel1 = nullptr;
    QLabel *Label_R = nullptr;
    QLabel *Label_R1 = nullptr;
    QLabel *Label_R2 = nullptr;
    QLabel *Label_R3 = nullptr;
    QLabel *Label_G = nullptr;
    QLabel *Label_B = nullptr;
    SwatchCanvas *Canvas1 = nullptr;
    QLabel *Label_Failure = nullptr;
};

} // namespace Tintora
