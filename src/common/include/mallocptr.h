// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdlib>
#include <memory>

namespace Tintora {

// Frees with free(): what C libraries such as xcb hand out (replies, errors, strings).
struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};

// Owns one malloc()ed object, for example an xcb reply: XcbReply<xcb_intern_atom_reply_t>.
template<typename T> using MallocPtr = std::unique_ptr<T, FreeDeleter>;

template<typename T> using XcbReply = MallocPtr<T>;

} // namespace Tintora
