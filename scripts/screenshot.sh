#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes every picture in docs/ from the current source, each taken by a test
# once its checks have passed:
#   screenshot.png        the window on an X server of its own (tests/x11/realwindow.py)
#   screenshot-200.png    the same at 200 % (QT_SCALE_FACTOR=2)
#   screenshot-LANG.png   the window in each language (tests/x11/languages.py)
#   desktop-gnome.png, desktop-kde.png                  under mutter and KWin on
#   desktop-gnome-debian13.png, desktop-kde-debian13.png  Wayland, Debian 12 and 13
#                                                       (tests/desktops/desktop.py)
#   desktop-gnome-dark.png, desktop-gnome-dark-debian13.png  GNOME's dark style there
#   screenshot-windows.png  kovrane.exe under Wine, and screenshot-windows-dark.png in
#                           Windows 11's dark mode (scripts/lib/screenshot-windows.sh)
# The Debian 13 pictures are taken in its root (scripts/debian13.sh). Look at
# each before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
# The test scripts import the tests' harness, and leave no bytecode in the source tree.
export PYTHONPATH=$PWD/tests PYTHONDONTWRITEBYTECODE=1

# desktop_shots SUFFIX: the desktop pictures of this system, named with SUFFIX.
desktop_shots() {
    for desktop in gnome:mutter-wayland kde:kwin-wayland; do
        /usr/bin/python3 tests/desktops/desktop.py "${desktop#*:}" build-tests/kovrane \
            build-tests/tests/support/fakeemulator --screenshot "docs/desktop-${desktop%%:*}$1.png"
    done
    /usr/bin/python3 tests/desktops/desktop.py mutter-wayland build-tests/kovrane \
        build-tests/tests/support/fakeemulator --screenshot "docs/desktop-gnome-dark$1.png" \
        --look "GNOME's dark style"
}

scripts/lib/deps.sh @test
scripts/lib/build.sh tests
mkdir -p docs
# In the Debian 13 root: its desktop pictures alone.
if [ "${1:-}" = --desktops ]; then
    desktop_shots "$2"
    exit 0
fi
/usr/bin/python3 tests/x11/realwindow.py build-tests/kovrane --screenshot docs/screenshot.png
/usr/bin/python3 scripts/lib/scaledshot.py build-tests/kovrane 2 docs/screenshot-200.png
/usr/bin/python3 tests/x11/languages.py build-tests/kovrane translations --screenshots docs
desktop_shots ""
scripts/debian13.sh --out docs docs \
    'desktop-gnome-debian13.png desktop-kde-debian13.png desktop-gnome-dark-debian13.png' \
    scripts/screenshot.sh --desktops -debian13

scripts/lib/screenshot-windows.sh
