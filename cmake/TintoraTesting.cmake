# SPDX-FileCopyrightText: 2026 The Tintora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# How a test is declared: every test is named <area>_<name>, so that `ctest -R <area>` runs one area.

# A test that cannot run safely here, or lacks a tool, is reported as skipped: it exits with
# TINTORA_SKIP_CODE, or (QtTest) skips in initTestCase.
set(TINTORA_SKIP_CODE 77)

function(tintora_mark_skippable test)
    set_tests_properties(${test} PROPERTIES
        SKIP_RETURN_CODE ${TINTORA_SKIP_CODE}
        SKIP_REGULAR_EXPRESSION "SKIP   : [A-Za-z0-9_]+::initTestCase\\(")
endfunction()

# tintora_add_qtest(<area> <name> [LIBRARIES lib...] [SOURCES file...] [WRAPPER command...]
#                   [TIMEOUT seconds] [RUN_SERIAL])
# Builds tst_<name>.cpp into tst_<area>_<name>, linked with the libraries, QtTest and the project's
# warnings, and runs it (through WRAPPER, for example an X server) as the test <area>_<name>.
function(tintora_add_qtest area name)
    cmake_parse_arguments(PARSE_ARGV 2 arg "RUN_SERIAL" "TIMEOUT" "LIBRARIES;SOURCES;WRAPPER")
    set(target tst_${area}_${name})
    set(test ${area}_${name})
    add_executable(${target} tst_${name}.cpp ${arg_SOURCES})
    target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} Qt6::Test tintora_compiler_settings)
    add_test(NAME ${test} COMMAND ${arg_WRAPPER} $<TARGET_FILE:${target}>)
    tintora_mark_skippable(${test})
    if(arg_TIMEOUT)
        set_tests_properties(${test} PROPERTIES TIMEOUT ${arg_TIMEOUT})
    endif()
    if(arg_RUN_SERIAL)
        set_tests_properties(${test} PROPERTIES RUN_SERIAL TRUE)
    endif()
endfunction()
