#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every benchmark under an X server of its own (the Wayland figures on a
# headless sway of their own) and prints one table:
# metric | kovrane | floor | ratio | target | met?
# With --smoke each runs once, briefly: that only shows that they still work,
# and its figures mean nothing. It installs and builds nothing itself
# (scripts/bench.sh does both). Given the Windows build too (kovrane.exe and
# bench/floor.exe), it measures those under Wine, in a prefix of its own, on
# the same X server, and gives the sizes of kovrane.exe and its zip and the
# CPU time its Qt took to build.
#
# usage: bench/run.sh [--smoke] BUILD_DIR [WINDOWS_BUILD_DIR]
set -euo pipefail

# On an X server of its own, which scripts/lib/under-xvfb.sh stops whatever happens.
if [ -z "${KOVRANE_BENCH_DISPLAY:-}" ]; then
    KOVRANE_BENCH_DISPLAY=1 exec "$(dirname "$0")/../scripts/lib/under-xvfb.sh" "$0" "$@"
fi

smoke=false
if [ "${1:-}" = --smoke ]; then
    smoke=true
    shift
fi
build=$(cd "${1:?usage: bench/run.sh [--smoke] BUILD_DIR [WINDOWS_BUILD_DIR]}" && pwd)
# A Windows build named but not made (scripts/test.sh --no-windows) is said and
# left out.
windows=
if [ -n "${2:-}" ] && [ -f "$2/kovrane.exe" ]; then
    windows=$(cd "$2" && pwd)
elif [ -n "${2:-}" ]; then
    echo "bench: no kovrane.exe in $2: no figures under Wine" >&2
fi

work=$(mktemp -d)
# The Wine prefix's server, started below, ends with the run.
trap '[ -d "$work/wine" ] && WINEPREFIX="$work/wine" env -u TMPDIR wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP

export TMPDIR="$work"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
# The probes import the tests' harness, and leave no bytecode in the source tree.
export PYTHONPATH="$(cd "$(dirname "$0")/../tests" && pwd)" PYTHONDONTWRITEBYTECODE=1
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

# Runs a command with its output to OUT and its errors to LOG; on failure
# shows both and stops.
logged() {
    local out=$1 log=$2
    shift 2
    if ! "$@" >"$out" 2>"$log"; then
        echo "bench: $* failed:" >&2
        cat "$out" "$log" >&2
        exit 1
    fi
}

probe=()
qtest=(-median 15)
if $smoke; then
    probe=(--smoke)
    qtest=(-median 1)
fi
rows="$work/rows.tsv"
logged "$rows" "$work/startprobe.log" \
    "$build/bench/startprobe" "${probe[@]}" "$build/kovrane" "$build/bench/floor"
# The two again at 200 %, where both show the picture drawn at twice the size:
# the launcher decodes it, the floor's comes decoded.
logged "$work/scaled.tsv" "$work/startprobe-scaled.log" \
    "$build/bench/startprobe" "${probe[@]}" --scale 2 "$build/kovrane" "$build/bench/floor"
cat "$work/scaled.tsv" >>"$rows"
# Each in a process of its own: what one leaves behind would weigh on the next.
for function in construction launch returnToMain; do
    logged "$work/$function.log" "$work/$function.err" "$build/bench/bench_inprocess" \
        "$function" "${qtest[@]}" -o "$work/$function.csv,csv" -o -,txt
done
qt=$(sed -n 's/^Config: Using QtTest library \([^,]*\),.*/\1/p' "$work/construction.log")

# The launcher beside the floor on a headless sway of its own, and the closes
# with keys of the launcher and of the launcher before it ended itself there.
# Its folders are in /tmp, where nobody, as whom sway runs, can reach them.
TMPDIR=/tmp logged "$work/wayland.tsv" "$work/wayland.err" /usr/bin/python3 "$(dirname "$0")/waylandprobe.py" \
    "${probe[@]}" "$build/kovrane" "$build/bench/floor" "$build/bench/kovrane-qtteardown" "$qt"

# The launcher beside the floor with Qt's GTK theme under mutter, as X11 window
# manager and as Wayland compositor with its Xwayland, each on an Xvfb of its own.
logged "$work/gtkgl.tsv" "$work/gtkgl.err" /usr/bin/python3 "$(dirname "$0")/gtkglprobe.py" \
    "${probe[@]}" "$build/bench/startprobe" "$build/kovrane" "$build/bench/floor"
grep -v '^ok:' "$work/gtkgl.tsv" >>"$rows"

# kovrane.exe beside the floor program built with the same Windows Qt, under
# one Wine prefix whose server stays up for all the starts. Wine runs without
# TMPDIR: Debian 13's Wine 10 aborts ("free(): invalid pointer") whenever it is set.
if [ -n "$windows" ]; then
    export WINEPREFIX="$work/wine" WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir "$WINEPREFIX"
    env -u TMPDIR WINEDEBUG=-all wineserver -p
    logged "$work/wineboot.out" "$work/wineboot.log" env -u TMPDIR WINEDEBUG=-all wineboot -i
    logged "$work/wine.tsv" "$work/startprobe-wine.log" env -u TMPDIR \
        "$build/bench/startprobe" "${probe[@]}" --wine "$windows/kovrane.exe" "$windows/bench/floor.exe"
    cat "$work/wine.tsv" >>"$rows"
    # Again as Windows 11, where this Wine knows it (from Wine 9 on): Qt 6.8
    # draws its Windows 11 style there.
    if env -u TMPDIR WINEDEBUG=-all wine winecfg -v win11 >/dev/null 2>&1; then
        logged "$work/wine11.tsv" "$work/startprobe-wine11.log" env -u TMPDIR \
            "$build/bench/startprobe" "${probe[@]}" --wine "$windows/kovrane.exe" "$windows/bench/floor.exe"
        sed 's/^under Wine:/under Wine as Windows 11:/' "$work/wine11.tsv" >>"$rows"
    fi
    exe=$(stat -c %s "$windows/kovrane.exe")
    floor=$(stat -c %s "$windows/bench/floor.exe")
    zip=$(stat -c %s "$windows"/kovrane-*-windows-x64.zip)
    awk -v exe="$exe" -v floor="$floor" -v zip="$zip" 'BEGIN {
        OFS = "\t"; mib = 1024 * 1024
        print "kovrane.exe and floor.exe (MiB)", sprintf("%.2f", exe / mib), sprintf("%.2f", floor / mib), \
            sprintf("%.2f", exe / floor), "<= 13 MiB", (exe <= 13 * mib ? "yes" : "no")
        print "kovrane-*-windows-x64.zip (MiB)", sprintf("%.2f", zip / mib), "-", "-", "-", "-"
    }' >>"$rows"
    # The CPU time of building the Windows Qt, which its build script keeps beside it.
    prefix=$(sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=//p' "$windows/CMakeCache.txt")
    if [ -f "$prefix/build-cpu-seconds" ]; then
        awk '{ printf "Windows Qt build, user+sys CPU (min)\t%.1f\t-\t-\t<= 35\t%s\n", $1 / 60, \
            ($1 <= 35 * 60 ? "yes" : "no") }' "$prefix/build-cpu-seconds" >>"$rows"
    fi
fi

# QtTest's CSV rows: "function","tag","metric",value,total,iterations
cat "$work"/construction.csv "$work"/launch.csv "$work"/returnToMain.csv | tr -d '"' | awk -F, '
    { v[$1 "/" $2] = $4 }
    function ms(x) { return sprintf("%.3f", x) }
    function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
    END {
        OFS = "\t"
        a = v["construction/kovrane"]; b = v["construction/floor"]
        print "window construction, in-process (ms)", ms(a), ms(b), ratio(a, b), "-", "-"
        a = v["launch/kovrane"]; b = v["launch/posix_spawn"]
        print "one launch blocks the GUI thread (ms)", ms(a), ms(b), ratio(a, b), "<= 3.00x", \
            (b > 0 && a / b <= 3 ? "yes" : "no")
        a = v["returnToMain/kovrane"]; b = v["returnToMain/posix_spawn"]
        print "Return in the ROM dialog to emulator main (ms)", ms(a), ms(b), ratio(a, b), \
            "<= 3 ms", (a <= 3 ? "yes" : "no")
    }' >>"$rows"

cat "$work/wayland.tsv" >>"$rows"

# The long session: one launcher, Start clicked again and again.
starts=1000 every=100
$smoke && starts=30 every=10
logged "$work/soak.log" "$work/soak.err" /usr/bin/python3 "$(dirname "$0")/soak.py" \
    "$build/kovrane" "$build/bench/stampemulator" "$starts" "$every"
awk -F'\t' -v first="$every" -v last="$starts" '
    $1 == "summary" { v[$2] = $3; if (NF > 3) v[$4] = $5 }
    function row(what, a, b, target, met) {
        print "long session: " what ", start " first " to " last, a " -> " b, "-", "-", target, \
            (met ? "yes" : "no")
    }
    END {
        OFS = "\t"
        row("RSS (KiB)", v["rss_first"], v["rss_last"], "growth < 64", v["rss_last"] - v["rss_first"] < 64)
        row("descriptors", v["fds_first"], v["fds_last"], "no more", v["fds_last"] <= v["fds_first"])
        row("threads", v["threads_first"], v["threads_last"], "no more", \
            v["threads_last"] <= v["threads_first"])
        print "long session: zombies left, most at any sample", v["zombies"], "-", "-", "0", \
            (v["zombies"] == 0 ? "yes" : "no")
    }' "$work/soak.log" >>"$rows"

mode="full"
$smoke && mode="smoke: one short run each, figures not meaningful"
echo "Kovrane benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, Qt $qt ($mode)"
echo "floor: a plain Qt window with the same widgets and a decoded picture; posix_spawn for launches"
echo "figures: median (min-max) of alternating runs; ratios pair by pair"
echo
{
    printf 'metric\tkovrane\tfloor\tratio\ttarget\tmet?\n'
    cat "$rows"
} | awk -F'\t' '
    { for (i = 1; i <= NF; ++i) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) } }
    END {
        for (r = 1; r <= NR; ++r) {
            line = "|"
            for (i = 1; i <= 6; ++i) line = line sprintf(" %-" w[i] "s |", cell[r, i])
            print line
            if (r == 1) {
                line = "|"
                for (i = 1; i <= 6; ++i) { d = ""; for (k = 0; k < w[i] + 2; ++k) d = d "-"; line = line d "|" }
                print line
            }
        }
    }'
echo
echo "long session, the launcher every $every starts:"
grep '^starts' "$work/soak.log"
