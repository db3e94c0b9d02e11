# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The tests' harness: what the Python tests, the benchmarks' probes and the
screenshot scripts share, imported as the package `harness` from tests/ (CTest
sets PYTHONPATH to it for every Python test; scripts/ and bench/ set it in
their shell scripts). Debian's python3 runs it all; how to run a test by hand
is in docs/testing.md.

    processes.py  Failure and check(), saw(), wait_for(), run(); Processes, which
                  stops every process group it started; run_checks(), a test's
                  whole run within its time limit, in a scratch folder
    cases.py      run_cases(): named cases, each run and reported on its own
    layout.py     the window's title, picture and layout (CONTROLS, GAPS, ACCESSIBLE)
    display.py    Xvfb, session buses, X windows (titles, sizes, close requests)
    screen.py     screenshots as pixels (OpenCV, numpy): statistics, comparisons,
                  text's contrast (WCAG), the search for a picture on the screen
    atspi.py      the launcher as a screen reader finds it (pyatspi)
    locales.py    the translations' texts and keys, and locales made for them
    sway.py       a headless sway run as nobody, and its IPC
    storm.py      launchers closed one after another, each run judged
    mutter.py     mutter on an Xvfb, as X11 window manager or nested compositor
    desktops.py   a desktop's session: its X server, bus, portal and compositor
    desktoplauncher.py  a launcher started in a desktop's session, its window
                  found on the screen by its picture
    udisks.py     a stand-in udisks2 for Plasma's sessions (a program)
    wine.py       kovrane.exe under Wine: a case's prefix, display and Wine
                  session, the launcher and its boxes, Windows' display scale

A test is a script of its folder that ends in run_checks(name, limit, body);
body(scratch, processes) makes the test's fixture (a display, a compositor, a
launcher that cases share) and returns run_cases({name: case}, fixture): each
case is a function that raises Failure at its first failed check, reported as
"FAIL: NAME: what was seen" while the next case runs; the test fails if any
case did. A case that changes what another would look at starts a launcher of
its own.
"""
