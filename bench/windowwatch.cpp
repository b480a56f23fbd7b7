// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Waits until a top-level window with the given title is shown (viewable) and prints the wall-clock time
// of that moment (seconds since the epoch, microseconds), for the start-up benchmark.
//   tintora_bench_windowwatch TITLE
// Prints "ready" once it watches, so that the program under test can be started after it.
// Works with and without a window manager: it follows every window created anywhere on the
// screen, since a window manager reparents the top-level window into its frame.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int UsageError = 2;
constexpr std::uint32_t MaxTitleWords = 256;

double now()
{
    timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::string titleOf(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, MaxTitleWords),
        nullptr);
    std::string title;
    if (reply) {
        title.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return title;
}

bool viewable(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool result = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return result;
}

void watch(xcb_connection_t *c, xcb_window_t window)
{
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
    // Waiting for events does not send what is queued.
    xcb_flush(c);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TITLE\n", argv[0]);
        return UsageError;
    }
    const std::string wanted = argv[1];
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return EXIT_FAILURE;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    watch(c, screen->root);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);

    xcb_window_t target = XCB_NONE;
    while (xcb_generic_event_t *event = xcb_wait_for_event(c)) {
        const int type = event->response_type & ~0x80;
        if (type == XCB_CREATE_NOTIFY) {
            watch(c, reinterpret_cast<xcb_create_notify_event_t *>(event)->window);
        } else if (type == XCB_MAP_NOTIFY) {
            // Shown means viewable: with a window manager, its frame is mapped after the window.
            const double at = now();
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            if (target == XCB_NONE && titleOf(c, window) == wanted)
                target = window;
            if (target != XCB_NONE && viewable(c, target)) {
                std::printf("%.6f\n", at);
                std::free(event);
                return EXIT_SUCCESS;
            }
        }
        std::free(event);
    }
    return EXIT_FAILURE;
}
