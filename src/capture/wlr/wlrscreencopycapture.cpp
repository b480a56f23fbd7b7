// SPDX-FileCopyrightText: 2026 The Tintora developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "wlrscreencopycapture.h"

#include "capturelog.h"
#include "outputcopyregion.h"
#include "sampledscreen.h"
#include "shmbuffer.h"
#include "shmpixelformat.h"

#include <QtCore/qcoreapplication.h>
#include <QtCore/qscopeguard.h>
#include <QtCore/qsize.h>
#include <QtGui/qguiapplication.h>
#include <QtGui/qscreen.h>

#include <wayland-client.h>

#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace Tintora {

namespace {
// The longest wait for any one answer of the compositor. A compositor copies on its next frame, a
// sixtieth of a second away; anything far beyond that means it does not answer, and a tick lasts 125 ms.
constexpr std::chrono::milliseconds CompositorReplyTimeout { 100 };

// The protocol versions this code knows; a compositor may offer newer ones.
constexpr uint32_t ScreencopyVersion = WlrScreencopyCapture::ProtocolVersion;
constexpr uint32_t XdgOutputVersion = 3;
constexpr uint32_t OutputVersion = 4;
constexpr uint32_t ShmVersion = 1;
// Before version 3 a frame announces no end of its buffer offers: the shm offer is the only one.
constexpr uint32_t ScreencopyBufferDoneSince = 3;

QString noCompositorSummary()
{
    return QCoreApplication::translate("Tintora::ScreenCapture", "The connection to the desktop was lost");
}

QString refusedSummary()
{
    return QCoreApplication::translate("Tintora::ScreenCapture", "The desktop refused to copy the screen");
}

QString noScreenSummary()
{
    return QCoreApplication::translate("Tintora::ScreenCapture", "There is no screen to read");
}
} // namespace

struct WlrScreencopyCapture::State
{
    struct Output
    {
        State *state = nullptr;
        uint32_t globalName = 0;
        wl_output *output = nullptr;
        zxdg_output_v1 *xdgOutput = nullptr;
        QString name;
        QSize logicalSize;
        QSize modeSize;
        int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
        int32_t scale = 1;

        ~Output()
        {
            if (xdgOutput)
                zxdg_output_v1_destroy(xdgOutput);
            if (output) {
                if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
                    wl_output_release(output);
                else
                    wl_output_destroy(output);
            }
        }

        // Device pixels as laid out on the screen: a turned output swaps its mode's sides.
        QSize deviceSize() const
        {
            const bool turned = transform % 2 == 1;
            return turned ? modeSize.transposed() : modeSize;
        }
        QSize effectiveLogicalSize() const
        {
            if (!logicalSize.isEmpty())
                return logicalSize;
            // Without xdg-output the logical size follows from the integer scale.
            return deviceSize() / std::max(scale, 1);
        }
    };

    // What the compositor said about the frame being copied.
    struct Frame
    {
        std::optional<ShmPixelFormat> format;
        QSize size;
        uint32_t stride = 0;
        bool offersDone = false;
        bool ready = false;
        bool failed = false;
        bool yInverted = false;
    };

    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_shm *shm = nullptr;
    zwlr_screencopy_manager_v1 *manager = nullptr;
    zxdg_output_manager_v1 *xdgOutputManager = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
    Frame frame;
    // The buffer the compositor copies into; it is kept while format and size stay the same.
    ShmBuffer buffer;

    ~State()
    {
        // Before the connection that the buffer's objects belong to goes.
        buffer.release();
        outputs.clear();
        if (xdgOutputManager)
            zxdg_output_manager_v1_destroy(xdgOutputManager);
        if (manager)
            zwlr_screencopy_manager_v1_destroy(manager);
        if (shm)
            wl_shm_destroy(shm);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }

    bool broken() const { return wl_display_get_error(display) != 0; }

    // Reads and dispatches the compositor's events until `done` holds; false when the time is up or
    // the connection broke first. The wait blocks in poll(), never longer than the timeout.
    bool dispatchUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (wl_display_dispatch_pending(display) < 0)
                return false;
            if (done())
                return true;
            while (wl_display_prepare_read(display) != 0) {
                if (wl_display_dispatch_pending(display) < 0)
                    return false;
            }
            if (wl_display_flush(display) < 0 && errno != EAGAIN) {
                wl_display_cancel_read(display);
                return false;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd fd { wl_display_get_fd(display), POLLIN, 0 };
            const int ready = left.count() > 0 ? poll(&fd, 1, int(left.count())) : 0;
            if (ready <= 0) {
                wl_display_cancel_read(display);
                if (ready < 0 && errno == EINTR)
                    continue;
                return false;
            }
            if (wl_display_read_events(display) < 0)
                return false;
        }
    }

    // Takes in whatever the compositor has sent meanwhile, without waiting for more.
    bool takeInEvents()
    {
        if (wl_display_dispatch_pending(display) < 0)
            return false;
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                return false;
        }
        wl_display_flush(display);
        pollfd fd { wl_display_get_fd(display), POLLIN, 0 };
        if (poll(&fd, 1, 0) <= 0) {
            wl_display_cancel_read(display);
            return true;
        }
        return wl_display_read_events(display) >= 0 && wl_display_dispatch_pending(display) >= 0;
    }

    // A round trip that gives up after the timeout.
    bool roundtrip()
    {
        bool done = false;
        wl_callback *callback = wl_display_sync(display);
        static const wl_callback_listener listener {
            [](void *data, wl_callback *, uint32_t) { *static_cast<bool *>(data) = true; },
        };
        wl_callback_add_listener(callback, &listener, &done);
        const bool answered = dispatchUntil([&done] { return done; }, CompositorReplyTimeout);
        wl_callback_destroy(callback);
        return answered;
    }

    void addOutput(uint32_t name, uint32_t version)
    {
        auto output = std::make_unique<Output>();
        output->state = this;
        output->globalName = name;
        output->output = static_cast<wl_output *>(
            wl_registry_bind(registry, name, &wl_output_interface, std::min(version, OutputVersion)));
        wl_output_add_listener(output->output, &OutputListener, output.get());
        if (xdgOutputManager)
            watchXdgOutput(*output);
        outputs.push_back(std::move(output));
    }

    void watchXdgOutput(Output &output)
    {
        output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputManager, output.output);
        zxdg_output_v1_add_listener(output.xdgOutput, &XdgOutputListener, &output);
    }

    void removeGlobal(uint32_t name)
    {
        std::erase_if(outputs, [name](const auto &output) { return output->globalName == name; });
    }

    // The output that shows Qt's main screen: the same name, which XWayland gives its screens too.
    // Without a match, the first output the compositor announced, as Qt's own order would have it.
    // A screen the user named is that output or none.
    Output *mainOutput() const
    {
        if (outputs.empty())
            return nullptr;
        QString wanted = SampledScreen::chosenName();
        if (wanted.isEmpty()) {
            const QScreen *screen = QGuiApplication::screens().value(0);
            wanted = screen ? screen->name() : QString();
        }
        const auto it = std::find_if(outputs.begin(), outputs.end(),
                                     [&wanted](const auto &output) { return output->name == wanted; });
        if (it != outputs.end())
            return it->get();
        return SampledScreen::isNamed() ? nullptr : outputs.front().get();
    }

    static const wl_registry_listener RegistryListener;
    static const wl_output_listener OutputListener;
    static const zxdg_output_v1_listener XdgOutputListener;
    static const zwlr_screencopy_frame_v1_listener FrameListener;
};

const wl_registry_listener WlrScreencopyCapture::State::RegistryListener {
    [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version) {
        auto *state = static_cast<State *>(data);
        if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            state->shm =
                static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, ShmVersion));
        } else if (std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0) {
            state->manager = static_cast<zwlr_screencopy_manager_v1 *>(wl_registry_bind(
                registry, name, &zwlr_screencopy_manager_v1_interface, std::min(version, ScreencopyVersion)));
        } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
            state->xdgOutputManager = static_cast<zxdg_output_manager_v1 *>(wl_registry_bind(
                registry, name, &zxdg_output_manager_v1_interface, std::min(version, XdgOutputVersion)));
            for (const auto &output : state->outputs) {
                if (!output->xdgOutput)
                    state->watchXdgOutput(*output);
            }
        } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
            state->addOutput(name, version);
        }
    },
    [](void *data, wl_registry *, uint32_t name) { static_cast<State *>(data)->removeGlobal(name); },
};

const wl_output_listener WlrScreencopyCapture::State::OutputListener {
    // geometry: only the transform matters here.
    [](void *data, wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
       int32_t transform) { static_cast<Output *>(data)->transform = transform; },
    [](void *data, wl_output *, uint32_t flags, int32_t width, int32_t height, int32_t) {
        if (flags & WL_OUTPUT_MODE_CURRENT)
            static_cast<Output *>(data)->modeSize = QSize(width, height);
    },
    [](void *, wl_output *) {},
    [](void *data, wl_output *, int32_t factor) { static_cast<Output *>(data)->scale = factor; },
    // The output's own name (version 4); xdg-output gives the same one to older outputs.
    [](void *data, wl_output *, const char *name) {
        static_cast<Output *>(data)->name = QString::fromUtf8(name);
    },
    [](void *, wl_output *, const char *) {},
};

const zxdg_output_v1_listener WlrScreencopyCapture::State::XdgOutputListener {
    [](void *, zxdg_output_v1 *, int32_t, int32_t) {},
    [](void *data, zxdg_output_v1 *, int32_t width, int32_t height) {
        static_cast<Output *>(data)->logicalSize = QSize(width, height);
    },
    [](void *, zxdg_output_v1 *) {},
    [](void *data, zxdg_output_v1 *, const char *name) {
        static_cast<Output *>(data)->name = QString::fromUtf8(name);
    },
    [](void *, zxdg_output_v1 *, const char *) {},
};

const zwlr_screencopy_frame_v1_listener WlrScreencopyCapture::State::FrameListener {
    [](void *data, zwlr_screencopy_frame_v1 *, uint32_t format, uint32_t width, uint32_t height,
       uint32_t stride) {
        auto &frame = *static_cast<Frame *>(data);
        // Only the first offer that can be read is kept.
        if (frame.format)
            return;
        frame.format = ShmPixelFormat::fromShmFormat(format);
        frame.size = QSize(int(width), int(height));
        frame.stride = stride;
    },
    [](void *data, zwlr_screencopy_frame_v1 *, uint32_t flags) {
        static_cast<Frame *>(data)->yInverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
    },
    [](void *data, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t) {
        static_cast<Frame *>(data)->ready = true;
    },
    [](void *data, zwlr_screencopy_frame_v1 *) { static_cast<Frame *>(data)->failed = true; },
    [](void *, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t, uint32_t) {},
    [](void *, zwlr_screencopy_frame_v1 *, uint32_t, uint32_t, uint32_t) {},
    [](void *data, zwlr_screencopy_frame_v1 *) { static_cast<Frame *>(data)->offersDone = true; },
};

std::unique_ptr<WlrScreencopyCapture> WlrScreencopyCapture::connectToCompositor(QString *why)
{
    auto state = std::make_unique<State>();
    state->display = wl_display_connect(nullptr);
    if (!state->display) {
        *why = u"cannot connect to a Wayland compositor (WAYLAND_DISPLAY=%1)"_s.arg(
            qEnvironmentVariable("WAYLAND_DISPLAY"));
        return nullptr;
    }
    state->registry = wl_display_get_registry(state->display);
    wl_registry_add_listener(state->registry, &State::RegistryListener, state.get());
    // The first round trip announces the globals, the second the outputs' names and sizes.
    if (!state->roundtrip() || !state->roundtrip()) {
        *why = u"the Wayland compositor did not answer"_s;
        return nullptr;
    }
    if (!state->manager) {
        *why = u"the Wayland compositor does not offer %1"_s.arg(
            QLatin1StringView(zwlr_screencopy_manager_v1_interface.name));
        return nullptr;
    }
    if (!state->shm) {
        *why = u"the Wayland compositor offers no shared memory"_s;
        return nullptr;
    }
    return std::unique_ptr<WlrScreencopyCapture>(new WlrScreencopyCapture(std::move(state)));
}

WlrScreencopyCapture::WlrScreencopyCapture(std::unique_ptr<State> state)
    : d(std::move(state))
{ }

WlrScreencopyCapture::~WlrScreencopyCapture() = default;

std::optional<QRgb> WlrScreencopyCapture::fail(const QString &summary, const QString &error)
{
    m_summary = summary;
    m_error = error;
    return std::nullopt;
}

std::optional<WlrScreencopyCapture::Target> WlrScreencopyCapture::mainScreenTarget()
{
    const State::Output *output = d->mainOutput();
    if (!output)
        return std::nullopt;
    return Target { output->name, sampledOutputPixel(output->effectiveLogicalSize(), output->deviceSize()) };
}

QStringList WlrScreencopyCapture::screenNames()
{
    QStringList names;
    if (!d->takeInEvents() || d->broken())
        return names;
    for (const auto &output : d->outputs) {
        if (!output->name.isEmpty())
            names << output->name;
    }
    return names;
}

std::optional<QRgb> WlrScreencopyCapture::sampleMainScreen()
{
    // Outputs come and go between samples; what the compositor said meanwhile is read first.
    if (!d->takeInEvents() || d->broken())
        return fail(noCompositorSummary(), u"the connection to the Wayland compositor broke"_s);
    State::Output *output = d->mainOutput();
    if (!output && SampledScreen::isNamed())
        return fail(SampledScreen::missingSummary(),
                    u"the Wayland compositor announces no output %1"_s.arg(SampledScreen::chosenName()));
    if (!output)
        return fail(noScreenSummary(), u"the Wayland compositor announces no output"_s);
    const QSize logical = output->effectiveLogicalSize();
    const QSize device = output->deviceSize();
    if (logical.isEmpty() || device.isEmpty())
        return fail(noScreenSummary(), u"output %1 has no size yet"_s.arg(output->name));
    // The output may go away while the compositor's answer is awaited: nothing of it is used after.
    const QString outputName = output->name;
    const QPoint pixel = sampledOutputPixel(logical, device);
    const OutputCopyRegion region = outputCopyRegionFor(pixel, qreal(device.width()) / logical.width());

    d->frame = State::Frame();
    zwlr_screencopy_frame_v1 *frame = zwlr_screencopy_manager_v1_capture_output_region(
        d->manager, 0, output->output, region.logical.x(), region.logical.y(), region.logical.width(),
        region.logical.height());
    zwlr_screencopy_frame_v1_add_listener(frame, &State::FrameListener, &d->frame);
    const auto destroyFrame = qScopeGuard([frame] { zwlr_screencopy_frame_v1_destroy(frame); });

    const bool announcesEnd = zwlr_screencopy_frame_v1_get_version(frame) >= ScreencopyBufferDoneSince;
    const auto offered = [this, announcesEnd] {
        return d->frame.failed || (announcesEnd ? d->frame.offersDone : d->frame.format.has_value());
    };
    if (!d->dispatchUntil(offered, CompositorReplyTimeout))
        return fail(refusedSummary(), u"the Wayland compositor did not offer a buffer in time"_s);
    if (d->frame.failed)
        return fail(refusedSummary(), u"the Wayland compositor refused to copy output %1"_s.arg(outputName));
    if (!d->frame.format)
        return fail(refusedSummary(),
                    u"the Wayland compositor offers no shared-memory format that can be read"_s);
    const State::Frame offer = d->frame;
    if (offer.size.isEmpty() || offer.stride < uint32_t(offer.size.width() * offer.format->bytesPerPixel()))
        return fail(refusedSummary(), u"the Wayland compositor offers an unusable buffer"_s);
    if (!d->buffer.ensure(d->shm, *offer.format, offer.size, offer.stride))
        return fail(
            refusedSummary(),
            u"cannot make a shared-memory buffer: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno))));

    // A plain copy, not one that waits for damage: a still screen must give its pixel at every tick.
    zwlr_screencopy_frame_v1_copy(frame, d->buffer.buffer());
    if (!d->dispatchUntil([this] { return d->frame.ready || d->frame.failed; }, CompositorReplyTimeout))
        return fail(refusedSummary(), u"the Wayland compositor did not copy the screen in time"_s);
    if (d->frame.failed)
        return fail(refusedSummary(), u"the Wayland compositor failed to copy output %1"_s.arg(outputName));

    const int x = std::clamp(region.pixelInCopy.x(), 0, offer.size.width() - 1);
    int y = std::clamp(region.pixelInCopy.y(), 0, offer.size.height() - 1);
    if (d->frame.yInverted)
        y = offer.size.height() - 1 - y;
    const std::size_t at = std::size_t(y) * offer.stride + std::size_t(x) * offer.format->bytesPerPixel();
    const auto colour = offer.format->decode(d->buffer.data() + at, d->buffer.bytes() - at);
    if (!colour)
        return fail(refusedSummary(), u"the copied pixel cannot be read"_s);
    return colour;
}

} // namespace Tintora
