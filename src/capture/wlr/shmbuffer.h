// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "filedescriptor.h"

#include <QtCore/qglobal.h>
#include <QtCore/qsize.h>

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_shm;
struct wl_shm_pool;

namespace Tintora {

class ShmPixelFormat;

// The shared-memory buffer that the compositor copies the screen into: memory of its own, mapped here
// and handed to the compositor as a wl_buffer. One buffer serves sample after sample while the
// compositor offers the same layout, so that a sample costs no new mapping.
class ShmBuffer
{
public:
    ShmBuffer() = default;
    ~ShmBuffer() { release(); }
    Q_DISABLE_COPY_MOVE(ShmBuffer)

    // Makes the buffer hold frames of this layout, anew unless it does already; false when the memory
    // cannot be had (errno says why), and then there is no buffer.
    bool ensure(wl_shm *shm, const ShmPixelFormat &format, QSize size, uint32_t stride);
    void release();

    wl_buffer *buffer() const { return m_buffer; }
    const uchar *data() const { return static_cast<const uchar *>(m_data); }
    std::size_t bytes() const { return m_bytes; }

private:
    FileDescriptor m_fd;
    void *m_data = nullptr;
    std::size_t m_bytes = 0;
    wl_shm_pool *m_pool = nullptr;
    wl_buffer *m_buffer = nullptr;
    uint32_t m_format = 0;
    QSize m_size;
    uint32_t m_stride = 0;
};

} // namespace Tintora
