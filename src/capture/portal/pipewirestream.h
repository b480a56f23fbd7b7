// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtCore/qmutex.h>
#include <QtCore/qsize.h>
#include <QtCore/qstring.h>
#include <QtGui/qrgb.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace Tintora {

// The screen-cast stream of one monitor, received on PipeWire's own loop thread into shared-memory
// buffers. Each frame's sampled pixel is published through an atomic, so the GUI thread reads the
// newest one without a lock and never waits for PipeWire. The stream ends only when PipeWire says so,
// or stops answering; the owner polls hasEnded().
class PipeWireStream
{
public:
    PipeWireStream();
    ~PipeWireStream();
    Q_DISABLE_COPY_MOVE(PipeWireStream)

    // Connects through the remote that `fd` reaches (the stream takes the descriptor) to `node`.
    // Returns false, with errorString() set, when PipeWire cannot be reached.
    bool open(int fd, quint32 node);

    // The sampled pixel of the newest frame; nothing before the first frame, nor while the stream is
    // paused. Compositors send frames on damage only, so on a still screen the last frame stays the
    // screen's picture for as long as the stream lives, however old it is.
    std::optional<QRgb> latestPixel() const;
    // Asks PipeWire for a round trip now and then, and ends the stream when one goes unanswered for
    // too long: the daemon stopped answering. Called on the GUI thread while sampling, so a stream
    // that nobody samples costs no wake-ups.
    void checkAlive(std::chrono::steady_clock::time_point now);
    bool hasEnded() const { return m_ended.load(std::memory_order_acquire); }
    // Why open() failed, or why the stream ended.
    QString errorString() const;

private:
    struct Loop;
    void publishPixel(std::optional<QRgb> colour);
    // Marks the stream as ended, once; callable from either thread.
    void end(const QString &why);

    std::unique_ptr<Loop> d;
    mutable QMutex m_errorLock;
    QString m_error;
    // Bit 32 marks a valid colour; 0 is "no frame yet".
    std::atomic<quint64> m_pixel { 0 };
    // The liveness round trip, GUI thread only: when the last one was asked for, and whether its
    // answer is still out (the loop thread clears m_syncPending when it comes).
    std::chrono::steady_clock::time_point m_syncSent {};
    std::atomic<int> m_syncPending { NoSync };
    static constexpr int NoSync = -1;
    std::atomic<bool> m_ended { false };

    friend struct PipeWireStreamCallbacks;
};

} // namespace Tintora
