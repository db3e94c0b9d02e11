# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The languages the docs name, against the build's one list of them
# (translations/CMakeLists.txt): the README's sentence and the Windows
# README's name every language, in the list's order; docs/translating.md
# shows each language's screenshot under that language's name, and each of
# them is in docs/. CMake runs it, so that it needs nothing the build does not.
#
#     cmake -DSOURCE=DIR "-DLANGUAGES=CODE NAME|CODE NAME..." -P languages.cmake

string(REPLACE "|" ";" languages "${LANGUAGES}")
set(codes)
set(names)
foreach(language IN LISTS languages)
    string(REGEX MATCH "^([^ ]+) (.+)$" pair "${language}")
    list(APPEND codes ${CMAKE_MATCH_1})
    list(APPEND names "${CMAKE_MATCH_2}")
endforeach()
# The names that PATTERN's group holds in DOCUMENT, "A, B, C LAST D", in order.
function(check_named document pattern last)
    file(READ "${SOURCE}/${document}" text)
    if(NOT text MATCHES "${pattern}")
        message(SEND_ERROR "FAIL: ${document}: no sentence matching ${pattern}")
        return()
    endif()
    string(REGEX REPLACE "[ \t\r\n]+" " " listed "${CMAKE_MATCH_1}")
    string(REGEX REPLACE ", | ${last} " ";" listed "${listed}")
    if(NOT listed STREQUAL names)
        message(SEND_ERROR "FAIL: ${document} names \"${listed}\", the build has \"${names}\"")
    else()
        message(STATUS "ok: ${document}: ${listed}")
    endif()
endfunction()

check_named(README.md "speaks English, ([^.]*), in the language" and)
check_named(docs/windows-readme.txt.in "display language when it is ([^.]*),[ \t\r\n]+and English otherwise" or)

# Each screenshot that docs/translating.md shows, as [NAME](screenshot-CODE.png)
# or ![The window in NAME: ...](screenshot-CODE.png).
file(READ "${SOURCE}/docs/translating.md" text)
string(REGEX MATCHALL "\\[[^]]*\\]\\(screenshot-[A-Za-z_]+\\.png\\)" links "${text}")
set(shown)
foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\[(The window in )?([^]:]*).*\\(screenshot-([A-Za-z_]+)\\.png\\)$" "\\3 \\2"
        language "${link}")
    list(APPEND shown "${language}")
endforeach()
list(SORT shown)
set(expected ${languages})
list(SORT expected)
if(NOT shown STREQUAL expected)
    message(SEND_ERROR "FAIL: docs/translating.md shows \"${shown}\", the build has \"${expected}\"")
else()
    message(STATUS "ok: docs/translating.md shows a screenshot of each language")
endif()
foreach(code IN LISTS codes)
    if(NOT EXISTS "${SOURCE}/docs/screenshot-${code}.png")
        message(SEND_ERROR "FAIL: no docs/screenshot-${code}.png")
    endif()
endforeach()
