#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Kovrane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every file of the source carries its licence and copyright in REUSE's form
# (SPDX lines, or .reuse/dep5): `reuse lint` passes on the source tree, and fails,
# naming the file, where one file of each kind that carries its own header
# has lost it (so that .reuse/dep5 covers no code by a pattern too wide).
#     reuse.sh SOURCE_DIR
set -uo pipefail
source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The source's files as git sees them: every file that .gitignore leaves
# (build folders and caches out), in a checkout or in a copy without .git,
# copied where reuse sees nothing else.
git init -q "$scratch/git"
git -C "$source" --git-dir="$scratch/git/.git" --work-tree=. ls-files -z --others --exclude-standard \
    >"$scratch/files"
[ -s "$scratch/files" ] || { echo "FAIL: no files found in $source"; exit 1; }
# tree NAME: a fresh copy of the source's files in $scratch/NAME.
tree() {
    mkdir "$scratch/$1"
    tar -C "$source" --null -T "$scratch/files" -c | tar -x -C "$scratch/$1"
}

failures=0
tree whole
if reuse --root "$scratch/whole" lint >"$scratch/lint" 2>&1; then
    echo "ok: reuse $(reuse --version | grep -o '[0-9][0-9.]*' | head -n1) lint passes on" \
        "$(tr -cd '\0' <"$scratch/files" | wc -c) files: $(grep -iE 'files with (copyright|license)' "$scratch/lint" | xargs)"
else
    echo "FAIL: reuse lint on the source: $(cat "$scratch/lint")"
    failures=$((failures + 1))
fi

# One file of each kind (its name's last suffix, or its name) with a header of
# its own: the first such file in order.
# The tags without their colons, so that reuse reads no tag in these lines.
licence_tag=SPDX-License-Identifier copyright_tag=SPDX-FileCopyrightText
declare -A kinds
while IFS= read -r -d '' file; do
    grep -q "$licence_tag:" "$source/$file" 2>/dev/null || continue
    name=${file##*/}
    kind=${name##*.}
    [ -n "${kinds[$kind]:-}" ] || kinds[$kind]=$file
done < <(sort -z "$scratch/files")
[ ${#kinds[@]} -gt 0 ] || { echo "FAIL: no file with a header of its own"; exit 1; }

for kind in $(printf '%s\n' "${!kinds[@]}" | sort); do
    file=${kinds[$kind]}
    rm -rf "$scratch/dropped"
    tree dropped
    sed -i "/$licence_tag:/d; /$copyright_tag:/d" "$scratch/dropped/$file"
    if reuse --root "$scratch/dropped" lint >"$scratch/lint" 2>&1; then
        echo "FAIL: $kind: reuse lint passes with $file's header dropped"
        failures=$((failures + 1))
    elif ! grep -qF "$file" "$scratch/lint"; then
        echo "FAIL: $kind: reuse lint fails without naming $file: $(cat "$scratch/lint")"
        failures=$((failures + 1))
    else
        echo "ok: $kind: reuse lint fails on $file without its header"
    fi
done
[ $failures -eq 0 ]
