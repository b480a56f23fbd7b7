#pragma once

#include "coloursampler.h"

#include <QtWidgets/qmainwindow.h>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace Tintora {

class MainMenuBar;
class ProgressWheel;
class ScreenCapture;
class SwatchCanvas;

// The application's only window: a small, fixed-size window that floats above all others with the
// Start/Stop button, a busy indicator, the value labels and the colour swatch. It owns the sampler
// that does the work and shows what the sampler reports. Opening the window prepares the report
// socket and keeps the computer awake; closing it ends the program.
class Window1 : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Window1)

public:
    Window1(std::unique_ptr<ScreenCapture> capture, MainMenuBar *menuBar, QWidget *parent = nullptr);
    ~Window1() override;

    // Switches sampling on, as a press on Start does; nothing when it is on already (--start).
    void startSampling();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The window's control and handler names, kept as they are:
    void Event_Opening();
    // Returns whether to keep the window open; it never does.
    bool Event_CancelClosing(bool appQuitting);

    void showRunningMode(bool runningMode);
    void showColour(QRgb colour);
    void showCaptureFailure(const QString &summary);

    QLabel *createLabel(const char *name, const QRect &geometry, const char *text, Qt::Alignment alignment);

    // The run state comes first: it exists before any control.
    ColourSampler m_sampler;
    bool m_opened = false;
    // The colour the swatch and the value labels show, if they show one.
    std::optional<QRgb> m_shownColour;

    // The window's control and handler names, kept as they are; Label_R1 to Label_R3 show the
    // letters R, G and B beside the values in Label_R, Label_G and Label_B.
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
