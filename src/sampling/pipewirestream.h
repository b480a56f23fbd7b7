#pragma once

#include <QtCore/qobject.h>
#include <QtCore/qstring.h>
#include <QtGui/qrgb.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace Tintora {

// The screen-cast stream of one monitor, received on PipeWire's own loop thread into shared-memory
// buffers. Each frame's sampled pixel is published through an atomic, so the GUI thread reads the
// newest one without a lock and never waits for PipeWire.
class PipeWireStream : public QObject
{
    Q_OBJECT

public:
    explicit PipeWireStream(QObject *parent = nullptr);
    ~PipeWireStream() override;

    // Connects through the remote that `fd` reaches (the stream takes the descriptor) to `node`.
    // Returns false, with errorString() set, when PipeWire cannot be reached.
    bool open(int fd, quint32 node);

    // The sampled pixel of the newest frame; nothing before the first frame.
    std::optional<QRgb> latestPixel() const;
    // Whether the stream delivers: it has not ended, and while it streams, a frame came in recently.
    bool isStalled(std::chrono::steady_clock::time_point now) const;
    bool hasEnded() const { return m_ended.load(std::memory_order_acquire); }
    QString errorString() const { return m_error; }

Q_SIGNALS:
    // On the GUI thread: the stream ended or failed, for good.
    void ended(const QString &why);

private:
    struct Loop;
    void publishPixel(std::optional<QRgb> colour);
    void endFromLoop(const QString &why);

    std::unique_ptr<Loop> d;
    QString m_error;
    // Bit 32 marks a valid colour; 0 is "no frame yet".
    std::atomic<quint64> m_pixel { 0 };
    // When the loop thread last had a frame callback (steady clock, nanoseconds); 0 while not streaming.
    std::atomic<qint64> m_lastFrame { 0 };
    std::atomic<bool> m_ended { false };

    friend struct PipeWireStreamCallbacks;
};

} // namespace Tintora
