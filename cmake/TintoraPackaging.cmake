# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package, built by CPack from the install rules: scripts/package.sh makes it.

# Debian keeps a package's copyright and changelog in /usr/share/doc/<package>.
set(TINTORA_PACKAGE_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/tintora")
install(FILES "${PROJECT_SOURCE_DIR}/data/debian/copyright" DESTINATION "${TINTORA_PACKAGE_DOCDIR}")

set(TINTORA_PACKAGE_MAINTAINER "The Tintora project <maintainers@users.noreply.c-seed-e216b903.example>"
    CACHE STRING "Maintainer field of the Debian package")

# A package is built for the release it is built on, as its dependencies show, so its version says
# which: 1.0.2+deb12, 1.0.2+deb13. The newer release's build sorts higher, so an upgrade of the system
# takes it. A release without a number (testing, unstable) gets no suffix.
set(TINTORA_PACKAGE_VERSION "${PROJECT_VERSION}")
if(EXISTS /etc/os-release)
    file(STRINGS /etc/os-release os_release REGEX "^(ID|VERSION_ID)=")
    if(os_release MATCHES "ID=\"?debian\"?" AND os_release MATCHES "VERSION_ID=\"?([0-9]+)\"?")
        string(APPEND TINTORA_PACKAGE_VERSION "+deb${CMAKE_MATCH_1}")
    endif()
endif()

# Compressed without name or time stamp, so the same text gives the same bytes.
configure_file("${PROJECT_SOURCE_DIR}/data/debian/changelog.in" changelog @ONLY)
add_custom_command(OUTPUT changelog.gz
    COMMAND ${TINTORA_GZIP} -9 -n -f -k changelog
    DEPENDS "${PROJECT_BINARY_DIR}/changelog"
    COMMENT "Package changelog"
    VERBATIM)
add_custom_target(tintora_package_changelog ALL DEPENDS changelog.gz)
install(FILES "${PROJECT_BINARY_DIR}/changelog.gz" DESTINATION "${TINTORA_PACKAGE_DOCDIR}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tintora)
set(CPACK_PACKAGE_VENDOR "The Tintora project")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_PACKAGE_VERSION "${TINTORA_PACKAGE_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "broadcast the colour at the centre of the screen on the LAN")
# Lines of at most 80 characters, as Debian wants them.
set(CPACK_PACKAGE_DESCRIPTION
    "While it is switched on, Tintora samples the pixel at the centre of the main
screen eight times a second, shows it in a small window that floats above all
others, and broadcasts it on the local network as a UDP datagram with the text
R,G,B to port 8345, for ambient lights, LED bridges and any other listener.
tintora-listen shows the reports as they arrive.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debug information stays in the build tree.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TINTORA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; what is loaded at run time does not: Qt's
# X11 platform plugin, the SVG icon engine that draws the icon, and libssl, which Qt's TLS backend
# loads for hue:// targets' DTLS. Each is depended on through the package that holds the file on the
# release built on, since releases split them differently: Debian 13 has the X11 plugin in libqt6gui6,
# the SVG plugins in qt6-svg-plugins and libssl3 renamed libssl3t64.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(runtime_depends "")
foreach(loaded IN ITEMS
        "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms/libqxcb.so=qt6-qpa-plugins"
        "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/iconengines/libqsvgicon.so=libqt6svg6"
        "*/libssl.so.3=libssl3")
    string(REPLACE "=" ";" loaded "${loaded}")
    list(GET loaded 0 file)
    list(GET loaded 1 package)
    execute_process(COMMAND dpkg-query --search "${file}"
        OUTPUT_VARIABLE owners RESULT_VARIABLE result ERROR_QUIET)
    # "libqt6gui6:amd64: /usr/lib/...": the first owner's name, without its architecture.
    if(result EQUAL 0 AND owners MATCHES "^([^:,\n]+)")
        set(package "${CMAKE_MATCH_1}")
    endif()
    list(APPEND runtime_depends "${package}")
endforeach()
list(REMOVE_DUPLICATES runtime_depends)
list(JOIN runtime_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
message(STATUS "Package: run-time dependencies ${CPACK_DEBIAN_PACKAGE_DEPENDS}")

include(CPack)
