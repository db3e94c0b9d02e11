#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page as it is installed, kovrane.6.gz: man renders it without a
# warning of groff's, its NAME line is one that whatis and apropos read, it
# has the sections a reader looks for, and its KEYS name every shortcut the
# window sets with its control, as the window's source sets them.
#     manpage.sh PAGE WINDOW_SOURCE
set -uo pipefail
page=$1
window=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
# check NAME COMMAND...: the command prints what it found, and fails with why.
check() {
    local name=$1 out
    shift
    if out=$("$@" 2>&1); then
        echo "ok: $name: $out"
    else
        echo "FAIL: $name: $out"
        failures=$((failures + 1))
    fi
}

# groff's warnings of every kind, w (its "all" leaves out undefined macros).
MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings=w -l "$page" >"$scratch/page" 2>"$scratch/warnings"
rendered() {
    [ -s "$scratch/page" ] || { echo "man printed nothing"; return 1; }
    [ ! -s "$scratch/warnings" ] || { cat "$scratch/warnings"; return 1; }
    echo "$(wc -l <"$scratch/page") lines at 80 columns, no warning"
}
check "rendered" rendered

whatis_line() {
    local line
    line=$(lexgrog "$page") || { echo "lexgrog finds no NAME line: $line"; return 1; }
    grep -q '"kovrane - .' <<<"$line" || { echo "the NAME line is not kovrane's: $line"; return 1; }
    echo "$line"
}
check "whatis" whatis_line

# The text of a section of the rendered page, from its heading to the next.
section() { awk -v name="$1" '/^[A-Z]/ { inside = ($0 == name); next } inside' "$scratch/page"; }

has_section() { [ -n "$(section "$1" | tr -d ' \n')" ] || { echo "no $1 section"; return 1; }; echo "present"; }
for name in NAME SYNOPSIS DESCRIPTION KEYS OPTIONS ENVIRONMENT FILES; do
    check "section $name" has_section "$name"
done

# Where the launcher looks for the emulator: in the working directory.
emulator() {
    section FILES | grep -q '^ *\./vexlun2$' || { echo "FILES does not name ./vexlun2"; return 1; }
    section FILES | grep -qi 'working directory' || { echo "FILES does not say where ./vexlun2 is"; return 1; }
    echo "./vexlun2, in the working directory"
}
check "the emulator" emulator

# Each shortcut the window sets, tr("Alt+X", "Exit"): its key and its control.
shortcuts=$(grep -o 'tr("Alt+[^"]*", "[^"]*")' "$window" | sed 's/tr("\([^"]*\)", "\([^"]*\)")/\1 \2/')
[ -n "$shortcuts" ] || { echo "FAIL: no shortcuts found in $window"; exit 1; }
# The entry of KEY in KEYS: its line and the indented lines under it.
key_entry() { section KEYS | awk -v key="$1" '$1 == key { inside = 1; print; next } /^       [^ ]/ { inside = 0 } inside'; }
key_named() {
    local key=$1 control=$2 entry
    entry=$(key_entry "$key" | tr -s ' \n' ' ')
    [ -n "$entry" ] || { echo "KEYS has no $key"; return 1; }
    grep -qi "$control" <<<"$entry" || { echo "KEYS' $key does not name $control: $entry"; return 1; }
    echo "$entry"
}
while read -r key control; do
    check "key $key ($control)" key_named "$key" "$control"
done <<<"$shortcuts"

[ $failures -eq 0 ]
