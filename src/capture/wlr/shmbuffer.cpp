// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shmbuffer.h"

#include "shmpixelformat.h"

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

namespace Tintora {

bool ShmBuffer::ensure(wl_shm *shm, const ShmPixelFormat &format, QSize size, uint32_t stride)
{
    if (m_buffer && m_format == format.shmFormat() && m_size == size && m_stride == stride)
        return true;
    release();
    m_bytes = std::size_t(stride) * std::size_t(size.height());
    m_fd.reset(memfd_create("tintora-screencopy", MFD_CLOEXEC));
    if (!m_fd.isValid() || ftruncate(m_fd.get(), off_t(m_bytes)) != 0) {
        release();
        return false;
    }
    void *data = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd.get(), 0);
    if (data == MAP_FAILED) {
        release();
        return false;
    }
    m_data = data;
    m_pool = wl_shm_create_pool(shm, m_fd.get(), int32_t(m_bytes));
    m_buffer = wl_shm_pool_create_buffer(m_pool, 0, size.width(), size.height(), int32_t(stride),
                                         format.shmFormat());
    m_format = format.shmFormat();
    m_size = size;
    m_stride = stride;
    return true;
}

void ShmBuffer::release()
{
    if (m_buffer)
        wl_buffer_destroy(m_buffer);
    if (m_pool)
        wl_shm_pool_destroy(m_pool);
    if (m_data)
        munmap(m_data, m_bytes);
    m_fd.reset();
    m_data = nullptr;
    m_bytes = 0;
    m_pool = nullptr;
    m_buffer = nullptr;
    m_format = 0;
    m_size = QSize();
    m_stride = 0;
}

} // namespace Tintora
