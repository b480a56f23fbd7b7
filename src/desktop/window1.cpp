// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window1.h"

#include "colourreport.h"
#include "desktopconstants.h"
#include "floatingpanel.h"
#include "keepawake.h"
#include "mainmenubar.h"
#include "progresswheel.h"
#include "samplingconstants.h"
#include "screencapture.h"
#include "swatchcanvas.h"
#include "udpreportsender.h"

#include <QtCore/qcoreapplication.h>
#include <QtGui/qevent.h>
#include <QtGui/qguiapplication.h>
#include <QtGui/qscreen.h>
#include <QtWidgets/qlabel.h>
#include <QtWidgets/qlayout.h>
#include <QtWidgets/qpushbutton.h>
#include <QtWidgets/qstyle.h>

using namespace Qt::StringLiterals;

namespace Tintora {

namespace {
// The window's texts; tr() translates them where they are shown.
constexpr char WindowTitle[] = QT_TRANSLATE_NOOP("Tintora::Window1", "Tintora");
constexpr char StartCaption[] = QT_TRANSLATE_NOOP("Tintora::Window1", "Start");
constexpr char StopCaption[] = QT_TRANSLATE_NOOP("Tintora::Window1", "Stop");
// What a value label shows before the first sample.
constexpr char NoValueText[] = "-";
constexpr char RedLetter[] = QT_TRANSLATE_NOOP("Tintora::Window1", "R");
constexpr char GreenLetter[] = QT_TRANSLATE_NOOP("Tintora::Window1", "G");
constexpr char BlueLetter[] = QT_TRANSLATE_NOOP("Tintora::Window1", "B");
} // namespace

Window1::Window1(std::unique_ptr<ScreenCapture> capture, MainMenuBar *menuBar, QWidget *parent)
    : Window1(std::move(capture), std::make_unique<UdpReportSender>(), menuBar, parent)
{ }

Window1::Window1(std::unique_ptr<ScreenCapture> capture, std::unique_ptr<ReportSender> sender,
                 MainMenuBar *menuBar, QWidget *parent)
    : QMainWindow(parent)
    , UDPSocket1(std::move(sender))
    , m_sampler(std::move(capture), *UDPSocket1)
    , Timer_Update(this)
{
    setObjectName(u"Window1"_s);

    // The tick runs from the start, first of all for the multicast join.
    Timer_Update.setObjectName(u"Timer_Update"_s);
    Timer_Update.setTimerType(Qt::PreciseTimer);
    Timer_Update.setInterval(SamplingPeriod);
    connect(&Timer_Update, &QTimer::timeout, this, &Window1::Timer_Update_Action);
    Timer_Update.start();

    // The window: the menu bar above a fixed content area; a title bar with a close button only;
    // above the windows of every application, also while another one is active.
    setMenuBar(menuBar);
    setWindowTitle(tr(WindowTitle));
    // An ordinary application window, so that it has a title bar, is listed in the taskbar and can
    // be moved under every desktop's window manager.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    auto *content = new QWidget(this);
    content->setObjectName(u"Content"_s);
    content->setFixedSize(ContentSize);
    setCentralWidget(content);
    // The window's size follows its content and the menu bar and cannot be changed by the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The controls, each bound to its handler as soon as it exists.
    Button_Start = new QPushButton(tr(StartCaption), content);
    Button_Start->setObjectName(u"Button_Start"_s);
    Button_Start->setGeometry(ButtonStartGeometry);
    Button_Start->setAutoDefault(false);
    Button_Start->setDefault(false);
    connect(Button_Start, &QPushButton::clicked, this, &Window1::Button_Start_Pressed);

    ProgressWheel1 = new ProgressWheel(content);
    ProgressWheel1->setObjectName(u"ProgressWheel1"_s);
    ProgressWheel1->setGeometry(ProgressWheelGeometry);
    ProgressWheel1->hide();
    connect(&m_sampler, &ColourSampler::runningChanged, this, &Window1::showRunningMode);

    Label_R = createLabel("Label_R", LabelRGeometry, NoValueText, {});
    Label_R1 = createLabel("Label_R1", LabelR1Geometry, RedLetter, Qt::AlignRight);
    Label_R2 = createLabel("Label_R2", LabelR2Geometry, GreenLetter, Qt::AlignRight);
    Label_R3 = createLabel("Label_R3", LabelR3Geometry, BlueLetter, Qt::AlignRight);
    Label_G = createLabel("Label_G", LabelGGeometry, NoValueText, {});
    Label_B = createLabel("Label_B", LabelBGeometry, NoValueText, {});

    Canvas1 = new SwatchCanvas(content);
    Canvas1->setObjectName(u"Canvas1"_s);
    Canvas1->setGeometry(CanvasGeometry);
    Canvas1->hide();
    connect(&m_sampler, &ColourSampler::colourSampled, this, &Window1::showColour);

    // Says why nothing is sampled, where the swatch would be; hidden while all is well.
    Label_Failure = createLabel("Label_Failure", FailureLineGeometry, "", Qt::AlignHCenter);
    Label_Failure->setWordWrap(true);
    Label_Failure->hide();
    connect(&m_sampler, &ColourSampler::captureFailed, this, &Window1::showCaptureFailure);

    // Keyboard focus order follows the order of creation.
    const QList<QWidget *> tabOrder { Button_Start, ProgressWheel1, Label_R, Label_R1, Label_R2,
                                      Label_R3,     Label_G,        Label_B, Canvas1 };
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
    Button_Start->setFocus();

    // Centred on the main screen.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
}

Window1::~Window1() = default;

QLabel *Window1::createLabel(const char *name, const QRect &geometry, const char *text,
                             Qt::Alignment alignment)
{
    auto *label = new QLabel(tr(text), centralWidget());
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    // A label of fixed size asks its parent for no new layout when its text changes.
    label->setFixedSize(geometry.size());
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setWordWrap(false);
    if (alignment)
        label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

void Window1::startSampling()
{
    if (!m_sampler.isRunning())
        Button_Start->click();
}

void Window1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show is the window system giving back a window that was already open.
    if (event->spontaneous())
        return;
    // The window is not mapped yet: the window manager still reads what it may offer.
    offerMoveAndCloseOnly(windowHandle());
    // Opening happens once per window; showing it again after a hide() opens nothing new.
    if (m_opened)
        return;
    m_opened = true;
    Event_Opening();
}

void Window1::closeEvent(QCloseEvent *event)
{
    event->setAccepted(!Event_CancelClosing(false));
}

void Window1::Button_Start_Pressed()
{
    m_sampler.setRunning(!m_sampler.isRunning());
    if (m_sampler.isRunning()) {
        // A resting timer starts again with a tick of its own at once: the first sample comes with the
        // press instead of up to a period later, and the next ones follow at the usual pace.
        Timer_Update.start();
        Timer_Update_Action();
    } else {
        restIfIdle();
    }
}

void Window1::Timer_Update_Action()
{
    m_sampler.tick();
    restIfIdle();
}

void Window1::restIfIdle()
{
    // Stopped and joined, a tick has nothing left to do: the timer rests, so that a stopped Tintora
    // wakes nobody, until Start.
    if (!m_sampler.needsTicks())
        Timer_Update.stop();
}

void Window1::Event_Opening()
{
    UDPSocket1->prepare();
    startKeepAwake();
}

bool Window1::Event_CancelClosing(bool)
{
    QCoreApplication::exit(0);
    return false;
}

void Window1::showRunningMode(bool runningMode)
{
    Button_Start->setText(tr(runningMode ? StopCaption : StartCaption));
    ProgressWheel1->setVisible(runningMode);
    ProgressWheel1->setTurning(true);
    Label_Failure->hide();
}

void Window1::showColour(QRgb colour)
{
    // The wheel steps with every sample taken: a heartbeat that stops when sampling does.
    ProgressWheel1->setTurning(true);
    ProgressWheel1->step();
    // The swatch and the labels show what the report carries: the colour without its alpha. A
    // colour already shown changes nothing, so a still screen repaints the wheel alone. What does
    // change is only marked here and reaches the screen in one repaint with the wheel's step.
    const QRgb shown = qRgb(qRed(colour), qGreen(colour), qBlue(colour));
    if (m_shownColour == shown)
        return;
    m_shownColour = shown;
    Label_Failure->hide();
    Canvas1->setFillColour(QColor::fromRgb(shown));
    Canvas1->show();
    // A label given its own text again neither repaints nor asks for a new layout.
    Label_R->setText(valueText(qRed(shown)));
    Label_G->setText(valueText(qGreen(shown)));
    Label_B->setText(valueText(qBlue(shown)));
}

void Window1::showCaptureFailure(const QString &summary)
{
    // Old values and a turning wheel would look like success: the values go, the wheel stops, and
    // the reason takes the swatch's place until a sample works again.
    m_shownColour.reset();
    Label_R->setText(QString::fromLatin1(NoValueText));
    Label_G->setText(QString::fromLatin1(NoValueText));
    Label_B->setText(QString::fromLatin1(NoValueText));
    Canvas1->hide();
    Label_Failure->setText(summary);
    Label_Failure->show();
    ProgressWheel1->setTurning(false);
}

} // namespace Tintora
