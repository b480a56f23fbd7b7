# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Warning, hardening and sanitizer settings shared by every target of the project.
add_library(tintora_compiler_settings INTERFACE)
target_compile_options(tintora_compiler_settings INTERFACE -Wall -Wextra -Wundef)
if(TINTORA_WERROR)
    target_compile_options(tintora_compiler_settings INTERFACE -Werror)
endif()
target_compile_definitions(tintora_compiler_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_KEYWORDS
    QT_NO_FOREACH)

# Hardening, as a Debian package gets it. The flags come from dpkg-buildflags with every hardening
# feature on, so that the package follows Debian's defaults as they change; each defence below that it
# does not give (Debian 12 gives neither stack clash protection nor control-flow protection), or all of
# them where there is no dpkg-buildflags, is added from the floor list here.
option(TINTORA_HARDEN "Build with the hardening flags of a Debian package" ON)

function(tintora_dpkg_buildflags variable out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${TINTORA_DPKG_BUILDFLAGS} --get ${variable}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
    set(kept "")
    if(result EQUAL 0)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        foreach(flag IN LISTS flags)
            # What the build type decides, and what depends on the directory dpkg-buildflags ran in.
            if(NOT flag MATCHES "^-O|^-g|^-f(file|debug|macro)-prefix-map=")
                list(APPEND kept "${flag}")
            endif()
        endforeach()
    endif()
    set(${out} "${kept}" PARENT_SCOPE)
endfunction()

# Appends `flag` to the list `flags` unless one of its flags matches `given`, a regular expression.
function(tintora_hardening_floor flags given flag)
    foreach(existing IN LISTS ${flags})
        if(existing MATCHES "${given}")
            return()
        endif()
    endforeach()
    set(${flags} ${${flags}} "${flag}" PARENT_SCOPE)
endfunction()

if(TINTORA_HARDEN)
    find_program(TINTORA_DPKG_BUILDFLAGS dpkg-buildflags)
    set(compile_flags "")
    set(link_flags "")
    if(TINTORA_DPKG_BUILDFLAGS)
        tintora_dpkg_buildflags(CPPFLAGS cppflags)
        tintora_dpkg_buildflags(CXXFLAGS cxxflags)
        tintora_dpkg_buildflags(LDFLAGS link_flags)
        set(compile_flags ${cppflags} ${cxxflags})
    endif()
    # The floor. Qt wants -fPIC rather than -fPIE; linked with -pie below, it makes executables PIE.
    tintora_hardening_floor(compile_flags "^-D_FORTIFY_SOURCE=" -D_FORTIFY_SOURCE=2)
    tintora_hardening_floor(compile_flags "^-fstack-protector" -fstack-protector-strong)
    tintora_hardening_floor(compile_flags "^-fstack-clash-protection$" -fstack-clash-protection)
    tintora_hardening_floor(compile_flags "^-fcf-protection" -fcf-protection)
    tintora_hardening_floor(compile_flags "^-f(PIC|pic|PIE|pie)$" -fPIC)
    tintora_hardening_floor(link_flags "^-Wl,-z,relro$" -Wl,-z,relro)
    tintora_hardening_floor(link_flags "^-Wl,-z,now$" -Wl,-z,now)

    # Fortified libc calls need optimisation, and the sanitizers check those calls their own way:
    # fortification stays out of unoptimised and sanitizer builds. The rest works with both.
    set(fortify_flags ${compile_flags})
    list(FILTER fortify_flags INCLUDE REGEX "^-D_FORTIFY_SOURCE=")
    list(FILTER compile_flags EXCLUDE REGEX "^-[DU]_FORTIFY_SOURCE")
    target_compile_options(tintora_compiler_settings INTERFACE ${compile_flags})
    if(TINTORA_SANITIZE OR TINTORA_FUZZ)
        set(fortify_flags "no fortification under sanitizers")
    else()
        # A compiler that defines a level of its own would warn of the redefinition.
        target_compile_options(tintora_compiler_settings INTERFACE
            "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;${fortify_flags}>")
        set(fortify_flags "${fortify_flags} where optimised")
    endif()
    # Executables are position independent.
    target_link_options(tintora_compiler_settings INTERFACE ${link_flags}
        "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-pie>")
    message(STATUS "Hardening: compile ${compile_flags}, ${fortify_flags}; link ${link_flags} -pie "
                   "(dpkg-buildflags: ${TINTORA_DPKG_BUILDFLAGS})")
endif()

if(TINTORA_SANITIZE)
    target_compile_options(tintora_compiler_settings INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(tintora_compiler_settings INTERFACE -fsanitize=address,undefined)
endif()

# Most of each file's compile time goes to reading Qt's headers. Their commonest ones are compiled
# once, here, and every library and program reuses them; that makes a first build about half as long.
# A build without them (the sanitizer preset) checks that every file still includes what it uses.
option(TINTORA_PRECOMPILE_HEADERS "Precompile the Qt headers that most files include" ON)

if(TINTORA_PRECOMPILE_HEADERS)
    # The widget headers stay out: they would be read by every file, and only the window uses them.
    set(headers "")
    foreach(header IN ITEMS
            QtCore/qobject.h QtCore/qstring.h QtCore/qstringlist.h QtCore/qbytearray.h
            QtCore/qcoreapplication.h QtCore/qloggingcategory.h QtCore/qtimer.h QtCore/qlist.h
            QtCore/qvariant.h QtGui/qguiapplication.h QtGui/qimage.h QtNetwork/qhostaddress.h
            QtNetwork/qudpsocket.h QtDBus/qdbusconnection.h QtDBus/qdbusmessage.h)
        list(APPEND headers "<${header}>")
    endforeach()
    file(WRITE "${PROJECT_BINARY_DIR}/precompiled_qt.cpp" "// Only the precompiled headers.\n")
    add_library(tintora_precompiled_qt OBJECT "${PROJECT_BINARY_DIR}/precompiled_qt.cpp")
    target_link_libraries(tintora_precompiled_qt
        PRIVATE Qt6::Core Qt6::Gui Qt6::Network Qt6::DBus tintora_compiler_settings)
    target_precompile_headers(tintora_precompiled_qt PRIVATE ${headers})
    # The macros the precompiled headers are compiled with: the module macros of all four modules, as a
    # program that links them gets them, and _REENTRANT, which PipeWire's flags add to the capture.
    set(TINTORA_PRECOMPILED_DEFINITIONS QT_CORE_LIB QT_GUI_LIB QT_NETWORK_LIB QT_DBUS_LIB _REENTRANT)
    target_compile_definitions(tintora_precompiled_qt PRIVATE ${TINTORA_PRECOMPILED_DEFINITIONS})
endif()

# Gives `target` the precompiled Qt headers. The compiler takes them only where the macros are those
# they were compiled with, so the target defines the same ones; -Winvalid-pch makes a mismatch an
# error rather than a silently slower build.
function(tintora_precompile_qt_headers target)
    if(TINTORA_PRECOMPILE_HEADERS)
        target_precompile_headers(${target} REUSE_FROM tintora_precompiled_qt)
        target_compile_definitions(${target} PRIVATE ${TINTORA_PRECOMPILED_DEFINITIONS})
        target_compile_options(${target} PRIVATE -Winvalid-pch)
    endif()
endfunction()
