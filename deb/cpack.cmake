# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What cpack reads for each package it makes: the .deb also gets the install
# component deb (Debian's changelog, deb/CMakeLists.txt) that `cmake --install`
# and the .tar.gz leave out.
if(CPACK_GENERATOR STREQUAL "DEB")
    list(SUBLIST CPACK_INSTALL_CMAKE_PROJECTS 0 2 project)
    list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${project} deb /)
endif()
# The dbgsym package mended once it is made (dbgsym.sh says how).
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/dbgsym.cmake)
endif()
