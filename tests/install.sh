#!/usr/bin/env bash
# What `cmake --install` and the packages hold: the launcher alone, at bin/
# under the prefix, and for the .deb the libraries it needs to run.
#     install.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# same WHAT EXPECTED ACTUAL
same() {
    [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
    echo "ok: $1: $(echo $3)"
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
same "installed files" "bin/kovrane" "$(cd "$scratch/prefix" && find . -type f -printf '%P\n' | sort)"
[ -x "$scratch/prefix/bin/kovrane" ] || fail "bin/kovrane is not executable"

cpack --config "$build/CPackConfig.cmake" -B "$scratch/packages" >/dev/null
deb=$(echo "$scratch"/packages/*.deb)
tgz=$(echo "$scratch"/packages/*.tar.gz)
[ -f "$deb" ] && [ -f "$tgz" ] || fail "cpack made: $(ls "$scratch/packages")"
same ".deb files" "./usr/bin/kovrane" "$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$')"
same ".deb package" "kovrane" "$(dpkg-deb -f "$deb" Package)"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 qt6-qpa-plugins; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail ".deb does not depend on $package: $depends"
done
echo "ok: .deb depends on $depends"
same ".tar.gz files" "$(basename "$tgz" .tar.gz)/bin/kovrane" "$(tar -tzf "$tgz" | grep -v '/$')"
