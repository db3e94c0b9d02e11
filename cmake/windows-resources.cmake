# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Gives a Windows program of ours its version details and the application
# manifest (cmake/app.manifest), from the project's version, and links it with
# no time stamp in its header (the same source, the same program) and a map
# beside it, PROGRAM.exe.map, which the zip's notices are made from:
#   kovrane_windows_resources(TARGET DESCRIPTION "what Windows shows")
function(kovrane_windows_resources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" DESCRIPTION "")
    set(KOVRANE_RC_DESCRIPTION "${arg_DESCRIPTION}")
    get_target_property(KOVRANE_RC_INTERNAL_NAME ${target} OUTPUT_NAME)
    if(NOT KOVRANE_RC_INTERNAL_NAME)
        set(KOVRANE_RC_INTERNAL_NAME ${target})
    endif()
    set(KOVRANE_RC_FILENAME ${KOVRANE_RC_INTERNAL_NAME}${CMAKE_EXECUTABLE_SUFFIX})
    # FILEVERSION takes four numbers: 2.0 is 2,0,0,0.
    set(numbers ${PROJECT_VERSION_MAJOR})
    foreach(part MINOR PATCH TWEAK)
        if(PROJECT_VERSION_${part} STREQUAL "")
            string(APPEND numbers ",0")
        else()
            string(APPEND numbers ",${PROJECT_VERSION_${part}}")
        endif()
    endforeach()
    set(KOVRANE_RC_VERSION_NUMBERS ${numbers})
    set(KOVRANE_RC_MANIFEST ${PROJECT_SOURCE_DIR}/cmake/app.manifest)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_versioninfo.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/versioninfo.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    # windres reads the manifest itself: a change to it rebuilds the resource.
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${KOVRANE_RC_MANIFEST})
    target_link_options(${target} PRIVATE LINKER:--no-insert-timestamp
        "LINKER:-Map=$<TARGET_FILE:${target}>.map")
endfunction()
