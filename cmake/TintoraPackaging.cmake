# The Debian package, built by CPack from the install rules: scripts/package.sh makes it.

# Debian keeps a package's copyright and changelog in /usr/share/doc/<package>.
set(TINTORA_PACKAGE_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/tintora")
install(FILES "${PROJECT_SOURCE_DIR}/data/debian/copyright" DESTINATION "${TINTORA_PACKAGE_DOCDIR}")

set(TINTORA_PACKAGE_MAINTAINER "The Tintora project <maintainers@users.noreply.c-seed-e216b903.example>"
    CACHE STRING "Maintainer field of the Debian package")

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
# The libraries the programs link come from dpkg-shlibdeps; what Qt loads at run time does not: the
# X11 platform plugin, and the SVG icon engine that draws the icon.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libssl3: Qt's TLS backend loads it at run time, for hue:// targets' DTLS; no ELF link shows it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, libssl3")

include(CPack)
