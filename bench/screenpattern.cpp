// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A window over the central fifth of the screen for the process benchmarks, in one colour or in a
// new colour every period; it runs until killed.
//   tintora_bench_pattern still          one colour, never redrawn
//   tintora_bench_pattern changing [MS]  a new colour every MS milliseconds (125 by default)
// The window bypasses the window manager so that it sits exactly over the sampled region.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr int UsageError = 2;
constexpr int RegionDivisor = 5; // the sampled region is a fifth of the screen each way
constexpr int DefaultPeriodMs = 125;
constexpr std::uint32_t StillColour = 0x3080c0;
// Steps through colours so that every sample sees a different one.
constexpr std::uint32_t ColourStep = 0x010307;
constexpr std::uint32_t ColourMask = 0xffffff;

} // namespace

int main(int argc, char **argv)
{
    const bool changing = argc >= 2 && std::strcmp(argv[1], "changing") == 0;
    if (argc < 2 || (!changing && std::strcmp(argv[1], "still") != 0)) {
        std::fprintf(stderr, "usage: %s still | changing [MS]\n", argv[0]);
        return UsageError;
    }
    const int periodMs = argc >= 3 ? std::atoi(argv[2]) : DefaultPeriodMs;

    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return EXIT_FAILURE;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_screen_t *screen = it.data;
    const int w = screen->width_in_pixels / RegionDivisor;
    const int h = screen->height_in_pixels / RegionDivisor;
    const int x = (screen->width_in_pixels - w) / 2;
    const int y = (screen->height_in_pixels - h) / 2;

    std::uint32_t colour = StillColour;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = { colour, 1 };
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, x, y, w, h, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection, window);
    xcb_flush(connection);

    if (!changing) {
        // Nothing more to draw: wait for the end.
        while (xcb_generic_event_t *event = xcb_wait_for_event(connection))
            std::free(event);
        return EXIT_SUCCESS;
    }
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        next += std::chrono::milliseconds(periodMs);
        std::this_thread::sleep_until(next);
        colour = (colour + ColourStep) & ColourMask;
        xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXEL, &colour);
        xcb_clear_area(connection, 0, window, 0, 0, 0, 0);
        // A round trip, so that the server has drawn it before the next period.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        if (xcb_connection_has_error(connection))
            return EXIT_FAILURE;
    }
}
