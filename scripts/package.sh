#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian package of Tintora: installs what is missing, builds the "default" preset and
# packs what it installs into build/default/tintora_<version>_<arch>.deb. Prints the package's path.
# Install it with: sudo apt install ./build/default/tintora_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --package
scripts/build.sh default >&2
(cd build/default && cpack -G DEB >&2)
version=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_VERSION "\(.*\)")$/\1/p' build/default/CPackConfig.cmake)
deb=build/default/tintora_${version}_$(dpkg --print-architecture).deb
test -f "$deb"
echo "$deb"
