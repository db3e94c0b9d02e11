# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# After cpack has made the .deb and its dbgsym .ddeb: dbgsym.sh on the .ddeb.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(package MATCHES "\\.ddeb$")
        execute_process(COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/dbgsym.sh ${package}
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
