#pragma once

#include <QtWidgets/qlabel.h>

#include <memory>

namespace Tintora {

class ServerDrawnArea;

// A label for a value that changes many times a second, such as a colour channel. Where the window
// system can draw it, each text is drawn once into an image that the window system keeps, and showing
// a text again costs a few bytes to it instead of laying out and painting the text here and sending
// the pixels. Elsewhere it is a plain label.
class ValueLabel : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ValueLabel)

public:
    explicit ValueLabel(const QString &text, QWidget *parent = nullptr);
    ~ValueLabel() override;

    // Sets the label's text, and shows it through the window system where that draws the label.
    void showText(const QString &text);
    // Whether the window system draws the label, so that a new text costs no repaint here.
    bool isDrawnByServer() const { return m_serverArea != nullptr; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool showOnServer();
    // Back to a plain label that Qt paints.
    void paintHere();

    std::unique_ptr<ServerDrawnArea> m_serverArea;
};

} // namespace Tintora
