# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What a group of tests needs beyond the build, as Debian packages, which the
# build checks so that a machine with the build's packages alone builds and
# passes the tests it can run: where one is not installed the group is left
# out, with one line saying which packages bring it.
#     kovrane_tests_need(VARIABLE WHAT PACKAGE|@LIST...)
# sets VARIABLE to whether all are installed; @LIST is scripts/packages/LIST.
include_guard(GLOBAL)

function(kovrane_tests_need variable what)
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/lib/deps.sh --missing ${ARGN}
        OUTPUT_VARIABLE missing OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(missing)
        string(REPLACE "\n" " " missing "${missing}")
        message(STATUS "Leaving out ${what}: not installed: ${missing} (scripts/test.sh installs them)")
        set(${variable} FALSE PARENT_SCOPE)
    else()
        set(${variable} TRUE PARENT_SCOPE)
    endif()
endfunction()
