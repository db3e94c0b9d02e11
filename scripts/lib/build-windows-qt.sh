#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the static Qt for Windows that kovrane.exe links, from Debian's own
# source of the Qt the Linux build uses (the version of the machine's own Qt
# host tools, which build for it), with Debian's MinGW-w64, once per machine.
# It goes into a cache folder named by the Qt version and a hash of how it is
# built; a complete one is used as it is. Prints that folder, which also keeps
# what the Windows zip's notices and the release's source come from:
#   source/          the Qt source as built (Debian's patches and ours applied)
#   source-package   Debian's source package and version, qt6-base_VERSION
#   source-files     every file of source/ that the build compiled or included
#
#   KOVRANE_CACHE   where the cache lives (default ~/.cache/kovrane)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/common.sh

package=qt6-base
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake

# Only what the launcher uses: Core, Gui, Widgets, the Windows platform plugin
# and the Windows and Windows Vista styles, with accessibility, HarfBuzz, PNG,
# the file dialog and the message box. Debian's source leaves out the Wintab
# headers, so no tablet events; the DirectWrite font engine needs Direct2D, so
# it stays (its platform plugin, direct2d1_1, does not). The Vista style
# draws text edits, spin boxes, input dialogs, tabs and table views, so those
# stay too.
# Each group below saves size or build time (bench/RESULTS.md); what differs
# per Qt version is further down, after the version is known.
options=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_tabletevent=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF
    -DFEATURE_gif=OFF -DFEATURE_jpeg=OFF -DFEATURE_freetype=OFF
    # -Os instead of -O2
    -DFEATURE_optimize_size=ON
    # OpenGL (and the OpenGL modules), and the Direct2D platform plugin
    -DINPUT_opengl=no -DFEATURE_direct2d1_1=OFF
    # Fusion
    -DFEATURE_style_fusion=OFF
    # rich-text, Markdown and ODF documents
    -DFEATURE_texthtmlparser=OFF -DFEATURE_textodfwriter=OFF
    -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
    # the system tray, session management
    -DFEATURE_systemtrayicon=OFF -DFEATURE_sessionmanager=OFF
    # 64-bit and floating-point (wide-colour) rasters
    -DFEATURE_raster_64bit=OFF -DFEATURE_raster_fp=OFF
    # widgets and dialogs the launcher does not show
    -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF -DFEATURE_dial=OFF
    -DFEATURE_lcdnumber=OFF -DFEATURE_mdiarea=OFF -DFEATURE_dockwidget=OFF -DFEATURE_toolbox=OFF
    -DFEATURE_wizard=OFF -DFEATURE_colordialog=OFF -DFEATURE_fontdialog=OFF
    -DFEATURE_fontcombobox=OFF -DFEATURE_progressdialog=OFF -DFEATURE_progressbar=OFF
    -DFEATURE_errormessage=OFF
    -DFEATURE_undoview=OFF -DFEATURE_undocommand=OFF -DFEATURE_undostack=OFF
    -DFEATURE_undogroup=OFF -DFEATURE_columnview=OFF -DFEATURE_datawidgetmapper=OFF
    -DFEATURE_keysequenceedit=OFF -DFEATURE_splashscreen=OFF -DFEATURE_syntaxhighlighter=OFF
    -DFEATURE_textbrowser=OFF -DFEATURE_tablewidget=OFF
    -DFEATURE_treewidget=OFF -DFEATURE_listwidget=OFF
    -DFEATURE_gestures=OFF -DFEATURE_scroller=OFF
    # the MIME database (only Qt's own file dialog's type column would read it;
    # Windows' file dialog is the one shown), PDF, QMovie, QPicture, .ico files
    -DFEATURE_mimetype_database=OFF -DFEATURE_pdf=OFF -DFEATURE_movie=OFF -DFEATURE_picture=OFF
    -DFEATURE_ico=OFF
    # SHA-3 built for size, the Jalali and Islamic calendars, time zones (local
    # time is the system's); XML streams below
    -DFEATURE_sha3_fast=OFF -DFEATURE_jalalicalendar=OFF -DFEATURE_hijricalendar=OFF
    -DFEATURE_islamiccivilcalendar=OFF -DFEATURE_timezone=OFF
)

scripts/lib/deps.sh @windows >&2

# moc, rcc and uic of the machine's Qt build the Windows Qt and the launcher,
# so the source is of exactly their version: 6.4.2 on Debian 12, 6.8.2 on 13.
debian_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
qt_version=${debian_version#*:}
qt_version=${qt_version%%+*}

# What differs per Qt version, all of it. Qt 6.8's Windows 11 style (the
# Vista style's successor on Windows 11) uses graphics views and effects,
# command link buttons and style sheets, and its MIME types include the XML
# stream headers whatever the switches say; the patches in
# lib/windows-qt-patches, named for the Qt they apply to, let those switches save
# there too, add switches for two parts that Qt 6.8 builds into every
# Windows program (QRhi's Direct3D 12 backend and the screens' EDID parser),
# and mend its Windows styles, which showed no underlines on Alt.
options+=(-DFEATURE_graphicsview=OFF -DFEATURE_graphicseffect=OFF -DFEATURE_commandlinkbutton=OFF
    -DFEATURE_style_stylesheet=OFF -DFEATURE_cssparser=OFF -DFEATURE_xmlstream=OFF)
patches=()
case $qt_version in
6.8.*)
    options+=(-DFEATURE_rhi_d3d12=OFF -DFEATURE_edidparser=OFF)
    patches=("$PWD"/scripts/lib/windows-qt-patches/6.8-*.patch)
    ;;
esac

# The switches in any order: the same switches, listed otherwise, are the same Qt.
hash=$( (echo "$debian_version"
    printf '%s\n' "${options[@]}" | sort
    cat "$toolchain" ${patches[@]+"${patches[@]}"}
    x86_64-w64-mingw32-g++-posix --version | head -n 1
    # What the folder keeps besides Qt (above): a build without them is built anew.
    echo source source-package source-files of objects) | sha256sum | cut -c 1-12)
prefix=$cache/qt-$qt_version-mingw64-static-$hash
# One build at a time: another run of this script (scripts/test.sh starts one
# early, in the background) waits for it and then uses what it made.
mkdir -p "$cache"
exec 9>"$cache/qt.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

# Debian's source package, fetched through an apt set-up of our own (the
# machine's archive and suite, with a deb-src line), so that the machine's
# own apt lists and cache are left as they are. It is kept for rebuilds.
sources=$cache/source/$package-$debian_version
if [ ! -f "$sources/.complete" ]; then
    rm -rf "$sources"
    apt=$(mktemp -d "$cache/apt.XXXXXX")
    trap 'rm -rf "$apt"' EXIT
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts" "$sources"
    # The first archive and suite named.
    read -r uri suite < <(apt_archives) || true
    if [ -z "${suite:-}" ]; then
        echo "build-windows-qt: no Debian archive named in /etc/apt" >&2
        exit 1
    fi
    echo "deb-src $uri $suite main" >"$apt/sources.list"
    aptopts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
        # apt's own download user cannot reach a private cache folder.
        -o APT::Sandbox::User=root)
    echo "Fetching $package $debian_version from $uri $suite" >&2
    apt-get "${aptopts[@]}" -qq update >&2
    (cd "$sources" && apt-get "${aptopts[@]}" -qq source --download-only \
        "$package=$debian_version" >&2)
    touch "$sources/.complete"
    rm -rf "$apt"
    trap - EXIT
fi

work=$(mktemp -d "$cache/build-$qt_version-$hash.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "Building Qt $qt_version for Windows in $work (once per machine)" >&2
# With Debian's patches applied, as the Linux Qt is built.
dpkg-source --no-check -x "$sources/${package}_${debian_version#*:}.dsc" "$work/src" \
    >"$work/unpack.log" 2>&1 || { cat "$work/unpack.log" >&2; exit 1; }
for patch in ${patches[@]+"${patches[@]}"}; do
    patch --quiet -p1 -d "$work/src" <"$patch" >&2
done
rm -rf "$prefix"
cmake -G Ninja -S "$work/src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$work/configure.log" ||
    { tail -n 40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" --parallel "$(nproc)" >&2
cmake --install "$work/build" >/dev/null
# The files each object was compiled from, as the compiler listed them (its
# dependency files, which ninja keeps, beside those of build.ninja itself, the
# CMake files; relative ones from the build folder, and "dir/../" in either),
# relative to the source: the parts of Qt's source that this build has, which
# the notices are made from.
ninja -C "$work/build" -t deps | awk '/^[^ ]/ { object = $1 ~ /\.obj:$/ } object && sub(/^    /, "")' |
    sort -u |
    (cd "$work/build" && xargs -d '\n' realpath -m --relative-to="$work/src") |
    grep -v '^\.\./' | sort -u >"$prefix/source-files"
echo "${package}_${debian_version#*:}" >"$prefix/source-package"
mv "$work/src" "$prefix/source"
# The CPU time it took, user and system, of every process this script waited
# for (fetching, unpacking, configuring, building): the benchmarks report it.
# (In this shell: a pipeline's subshell would count only its own children.)
times >"$work/times"
awk 'NR == 2 { for (i = 1; i <= 2; ++i) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] }
    printf "%.0f\n", s }' "$work/times" >"$prefix/build-cpu-seconds"
touch "$prefix/.complete"
echo "$prefix"
