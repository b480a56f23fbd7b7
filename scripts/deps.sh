#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tintora need.
# Only what is missing is installed; as a normal user it goes through sudo.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config clang-format
    qt6-base-dev libxcb1-dev
    # running: the platform plugin and the shell that starts the keep-awake command
    libqt6widgets6 qt6-qpa-plugins
    # tests and the demonstration: a virtual X server, a window manager, X tools,
    # network namespaces, D-Bus with mock services
    xvfb xauth openbox xdotool x11-utils iproute2 procps
    # a main screen away from the root's origin: Xorg's dummy driver with RandR outputs placed by xrandr
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
    dbus python3 python3-dbusmock
    # Wayland: the screencopy backend's build, and a headless sway with XWayland, a background
    # client, a virtual keyboard and a screenshot tool for its tests and benchmark
    libwayland-dev wayland-protocols qt6-wayland sway swaybg xwayland wtype grim
    # the window test under each desktop's own window manager: Xfce's, GNOME's and KDE's on X11
    # (KWin draws no title bar without a decoration plugin; mutter composites with Mesa's software GL)
    xfwm4 mutter kwin-x11 kwin-style-breeze libgl1-mesa-dri
    # GNOME and KDE on Wayland: the portal backend's PipeWire stream, and for its tests a real PipeWire
    # daemon with its session manager (the mock portal runs on python3-dbusmock's dbus and gi)
    libpipewire-0.3-dev pipewire wireplumber
    # benchmarks and the parser fuzz target
    python3-pil clang libclang-rt-14-dev
    # the Debian package: manual pages from scdoc, CPack's dependency scan (dpkg-shlibdeps, file),
    # the SVG icon engine Qt draws the icon with, and the checks: the validators of the desktop entry
    # and the AppStream data, lintian, hardening-check, and man-db for man -w
    scdoc dpkg-dev file libqt6svg6 desktop-file-utils appstream lintian devscripts man-db
    # tintora-listen --forward to MQTT: libmosquitto, and a real broker and client for its tests, with
    # openssl to make the certificates of the TLS tests
    libmosquitto-dev mosquitto mosquitto-clients openssl
    # the shell scripts' checker (scripts/check-scripts.sh)
    shellcheck
    # the real GNOME stack's test (tests/gnome): the desktop portal and GNOME's backend on mutter (above),
    # the accessibility bus and its Python client that accept the share dialog and press Tintora's
    # buttons, GTK 3 for the full-screen window of a known colour, and the tool that hands the
    # compositor's display to the services the session bus starts
    xdg-desktop-portal xdg-desktop-portal-gnome at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    python3-gi gir1.2-gtk-3.0 dbus-bin util-linux
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null; then
    sudo=(sudo)
else
    echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
fi
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
