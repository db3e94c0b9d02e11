#!/usr/bin/env bash
# Makes docs/screenshot.png: the launcher's real window as it starts, taken by
# the real-window test on a display of its own once its checks have passed;
# and docs/screenshot-LANGUAGE.png, the window in each language, taken by the
# language test (the Japanese and Chinese ones need the CJK fonts); and
# docs/screenshot-200.png, the window at 200 % (QT_SCALE_FACTOR=2).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh xvfb xdotool x11-utils imagemagick dbus-daemon at-spi2-core python3-xlib \
    python3-pyatspi locales fonts-ipafont-gothic fonts-wqy-microhei
scripts/build.sh -DBUILD_TESTING=OFF -DKOVRANE_BENCHMARKS=OFF
mkdir -p docs
/usr/bin/python3 tests/x11/realwindow.py build/kovrane --screenshot docs/screenshot.png
/usr/bin/python3 scripts/scaledshot.py build/kovrane 2 docs/screenshot-200.png
/usr/bin/python3 tests/x11/languages.py build/kovrane translations --screenshots docs
