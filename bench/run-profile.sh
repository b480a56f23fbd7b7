#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Where Tintora's steady-state CPU time goes: Tintora switched on over a still (or changing) screen
# (1920x1080 Xvfb with openbox), sampled by perf for SECONDS, then perf's report by shared object and
# by symbol (the top lines of each).
#   bench/run-profile.sh [SECONDS] [FREQUENCY] [still|changing]   (defaults: 20 s, 1000 a second, still)
# Needs root and perf: everything that sends runs in a private pair of network namespaces made here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
support=$here/../tests/support

# shellcheck source=../tests/support/script-lib.sh
. "$support/script-lib.sh"

if [ "${1:-}" != --inside ]; then
    command -v perf >/dev/null || { echo "perf is not installed" >&2; exit 1; }
    run_inside_and_exit --screen 1920x1080 --wm -- "$0" --inside "${1:-20}" "${2:-1000}" "${3:-still}"
fi
seconds=$2 frequency=$3 screen=$4
# shellcheck source=common.sh
. "$here/common.sh"

switch_on_over_screen "$screen"
perf record -q -F "$frequency" --call-graph dwarf,16384 -o "$work/perf.data" -p "$tintora_pid" -- sleep "$seconds" \
    2>/dev/null
report() { perf report -q -i "$work/perf.data" "$@" -g none 2>/dev/null | grep -v '^$' || true; }
echo "## by shared object (self)"
report --no-children --sort dso | sed -n 1,12p
echo "## by symbol (self)"
report --no-children --sort dso,symbol | sed -n 1,25p
echo "## by symbol, with callees: the event loop's branches"
report --children --sort symbol |
    grep -E 'QEventLoop::exec|QWidgetRepaintManager::|QCoreApplicationPrivate::sendPostedEvents|QXcbConnection::sync|QXcbBackingStore::beginPaint|QWidgetPrivate::drawWidget|g_main_context_dispatch|QXcbEventQueue|QWidget::repaint|paintEvent|QXcbBackingStore::flush|QXcbWindow::|ColourSampler::|XcbScreenCapture|QUdpSocket|QAbstractSocket|ProgressWheel::|SwatchCanvas::|QLabel::setText|QTimer|xcb_wait_for_reply|QXcbConnection::processXcbEvents|__poll|writev|sendto|sendmsg' |
    sed -n 1,50p
