#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the Debian package and checks it holds the programs, the manual page,
# the desktop entry and the icon, the fields apt needs, the libraries it links
# as dependencies, and the project's version in the package, the program and
# the manual page alike.
# Usage: deb-check.sh CPACK CPACK-CONFIG SCRATCH-DIR VERSION WITH-WINDOW(0|1)
set -u
cpack=$1 config=$2 scratch=$3 version=$4 window=$5

command -v dpkg-deb >/dev/null 2>&1 || { echo "dpkg-deb is missing (package dpkg): skipped"; exit 77; }
command -v dpkg-shlibdeps >/dev/null 2>&1 || { echo "dpkg-shlibdeps is missing (package dpkg-dev)"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
if ! "$cpack" -G DEB --config "$config" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack -G DEB failed"
  exit 1
fi
set -- "$scratch"/tarnby_*.deb
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  ls -l "$scratch"
  echo "FAIL: expected one tarnby_*.deb in $scratch"
  exit 1
fi
deb=$1
echo "package: $deb"
dpkg-deb -c "$deb" >"$scratch/contents" || exit 1
dpkg-deb -f "$deb" >"$scratch/control" || exit 1
cat "$scratch/control"

# Mode, owner and path of one entry in the listing.
has_entry() {
  awk -v mode="$1" -v path="$2" '$1 == mode && $2 == "root/root" && $NF == path { found = 1 } END { exit !found }' \
    "$scratch/contents" || fail "no $1 root/root $2 in the package"
}
has_entry -rwxr-xr-x ./usr/bin/tarnby-dump
has_entry -rw-r--r-- ./usr/share/man/man1/tarnby-dump.1
if [ "$window" = 1 ]; then
  has_entry -rwxr-xr-x ./usr/bin/tarnby
  has_entry -rw-r--r-- ./usr/share/applications/tarnby.desktop
  has_entry -rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/tarnby.xpm
  for size in 48 64 128 256; do
    has_entry -rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/tarnby.png
  done
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tarnby ] || fail "Package is '$(field Package)', not tarnby"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
for name in Maintainer Section Description; do
  [ -n "$(field $name)" ] || fail "no $name field"
done

# Each library the programs link, by its Debian package's name (a t64 or
# other suffix allowed), in a Depends line split at the commas.
field Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' >"$scratch/depends"
depends_on() {
  while read -r dep; do
    case $dep in "$1"*) return 0 ;; esac
  done <"$scratch/depends"
  fail "Depends names no $1"
}
for lib in libc6 libstdc++6 libfreetype6 libfontconfig1 libpng16-16; do depends_on "$lib"; done
if [ "$window" = 1 ]; then
  for lib in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins; do depends_on "$lib"; done
fi

# The unpacked program and manual page carry the package's version.
root=$scratch/root
dpkg-deb -x "$deb" "$root" || exit 1
said=$("$root/usr/bin/tarnby-dump" --version) || fail "the packaged tarnby-dump --version failed"
[ "$(printf '%s\n' "$said" | head -n 1)" = "tarnby-dump (Tarnby) $version" ] ||
  fail "the packaged tarnby-dump says '$said'"
grep -q "^\.TH TARNBY-DUMP 1 .*\"Tarnby $version\"" "$root/usr/share/man/man1/tarnby-dump.1" ||
  fail "the manual page's title line does not name Tarnby $version"

[ "$failures" -eq 0 ] || exit 1
echo "package checked"
