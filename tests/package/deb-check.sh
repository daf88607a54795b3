#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the Debian packages from a build and checks them: tarnby-dump (the
# program, its manual page, copyright and changelog, and no Qt) and, with the
# window, tarnby (the window, its manual page, desktop entry and icons, on
# tarnby-dump of the same version). Each one's files, fields and Depends line;
# the project's version in the package, the program, the manual pages and the
# changelog alike; and lintian on each, which may report no error and no
# warning, nor, for a build made with dpkg-buildflags' flags, a missing
# hardening feature.
# Usage: deb-check.sh CPACK CPACK-CONFIG SCRATCH-DIR VERSION WITH-WINDOW(0|1)
#                     HARDENED(0|1) MAINTAINER HOMEPAGE
set -u
cpack=$1 config=$2 scratch=$3 version=$4 window=$5 hardened=$6 maintainer=$7 homepage=$8

command -v dpkg-deb >/dev/null 2>&1 || { echo "dpkg-deb is missing (package dpkg): skipped"; exit 77; }
command -v dpkg-shlibdeps >/dev/null 2>&1 || { echo "dpkg-shlibdeps is missing (package dpkg-dev)"; exit 1; }
command -v lintian >/dev/null 2>&1 || { echo "lintian is missing (package lintian)"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
if ! "$cpack" -G DEB --config "$config" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack -G DEB failed"
  exit 1
fi

arch=$(dpkg --print-architecture)
packages=tarnby-dump
[ "$window" = 1 ] && packages="tarnby-dump tarnby"
expected_debs=
for package in $packages; do expected_debs="$expected_debs ${package}_${version}_${arch}.deb"; done
made_debs=$(cd "$scratch" && ls -1 -- *.deb 2>/dev/null | sort | tr '\n' ' ')
wanted_debs=$(printf '%s\n' $expected_debs | sort | tr '\n' ' ')
if [ "$made_debs" != "$wanted_debs" ]; then
  echo "FAIL: cpack made '$made_debs', not '$wanted_debs'"
  exit 1
fi

# The files of each package, exactly, with their modes and owner.
expected_files() {
  case $1 in
    tarnby-dump)
      printf '%s\n' "-rwxr-xr-x ./usr/bin/tarnby-dump" \
        "-rw-r--r-- ./usr/share/doc/tarnby-dump/changelog.gz" \
        "-rw-r--r-- ./usr/share/doc/tarnby-dump/copyright" \
        "-rw-r--r-- ./usr/share/man/man1/tarnby-dump.1.gz" ;;
    tarnby)
      printf '%s\n' "-rwxr-xr-x ./usr/bin/tarnby" \
        "-rw-r--r-- ./usr/share/applications/tarnby.desktop" \
        "-rw-r--r-- ./usr/share/doc/tarnby/changelog.gz" \
        "-rw-r--r-- ./usr/share/doc/tarnby/copyright" \
        "-rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/tarnby.xpm" \
        "-rw-r--r-- ./usr/share/man/man1/tarnby.1.gz"
      for size in 48 64 128 256; do
        echo "-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/tarnby.png"
      done ;;
  esac
}

# Each entry of a Depends line, the version kept: "libc6 (>= 2.34)".
depends_entries() { dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/^ *//; s/ *$//'; }
# A dependency by its Debian package's name (a t64 or other suffix allowed).
depends_on() {
  depends_entries "$1" | sed 's/[ (].*//' | grep -q "^$2" || fail "$(basename "$1") Depends names no $2"
}

synopses=
for package in $packages; do
  deb=$scratch/${package}_${version}_${arch}.deb
  echo "package: $deb"
  dpkg-deb -f "$deb" || { fail "dpkg-deb cannot read $deb"; continue; }

  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $NF } $2 != "root/root" { print "owner " $2 ": " $NF }' |
    sort >"$scratch/$package.files"
  expected_files "$package" | sort >"$scratch/$package.expected"
  if ! cmp -s "$scratch/$package.files" "$scratch/$package.expected"; then
    fail "$package holds other files than it should:"
    diff "$scratch/$package.expected" "$scratch/$package.files"
  fi

  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = "$package" ] || fail "Package is '$(field Package)', not $package"
  [ "$(field Version)" = "$version" ] || fail "$package: Version is '$(field Version)', not $version"
  [ "$(field Architecture)" = "$arch" ] || fail "$package: Architecture is '$(field Architecture)'"
  [ "$(field Maintainer)" = "$maintainer" ] || fail "$package: Maintainer is '$(field Maintainer)', not '$maintainer'"
  [ "$(field Homepage)" = "$homepage" ] || fail "$package: Homepage is '$(field Homepage)', not '$homepage'"
  for name in Section Priority Description; do
    [ -n "$(field $name)" ] || fail "$package: no $name field"
  done
  synopsis=$(field Description | head -n 1)
  case $synopses in *"|$synopsis|"*) fail "$package shares its synopsis '$synopsis'" ;; esac
  synopses="$synopses|$synopsis|"

  for lib in libc6 libstdc++6 libfreetype6 libfontconfig1; do depends_on "$deb" "$lib"; done

  root=$scratch/root-$package
  dpkg-deb -x "$deb" "$root" || { fail "dpkg-deb cannot unpack $deb"; continue; }
  zcat "$root/usr/share/doc/$package/changelog.gz" | head -n 1 | grep -q "^tarnby ($version) " ||
    fail "$package: the changelog's newest entry is not version $version"
  head -n 1 "$root/usr/share/doc/$package/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$package: the copyright file is not machine-readable"
done

dump=$scratch/tarnby-dump_${version}_${arch}.deb
dump_root=$scratch/root-tarnby-dump
depends_on "$dump" libpng16-16
if depends_entries "$dump" | grep -qi 'qt'; then fail "tarnby-dump depends on Qt: $(dpkg-deb -f "$dump" Depends)"; fi
said=$("$dump_root/usr/bin/tarnby-dump" --version) || fail "the packaged tarnby-dump --version failed"
[ "$(printf '%s\n' "$said" | head -n 1)" = "tarnby-dump (Tarnby) $version" ] ||
  fail "the packaged tarnby-dump --version says '$said'"
zcat "$dump_root/usr/share/man/man1/tarnby-dump.1.gz" | grep -q "^\.TH TARNBY-DUMP 1 .*\"Tarnby $version\"" ||
  fail "tarnby-dump.1's title line does not name Tarnby $version"

if [ "$window" = 1 ]; then
  window_deb=$scratch/tarnby_${version}_${arch}.deb
  depends_entries "$window_deb" | grep -qx "tarnby-dump (= $version)" ||
    fail "tarnby does not depend on tarnby-dump (= $version): $(dpkg-deb -f "$window_deb" Depends)"
  for lib in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins; do depends_on "$window_deb" "$lib"; done
  zcat "$scratch/root-tarnby/usr/share/man/man1/tarnby.1.gz" | grep -q "^\.TH TARNBY 1 .*\"Tarnby $version\"" ||
    fail "tarnby.1's title line does not name Tarnby $version"
fi

# lintian, the distribution's own checker, on all of them at once.
set --
for package in $packages; do set -- "$@" "$scratch/${package}_${version}_${arch}.deb"; done
lintian --display-info --pedantic "$@" >"$scratch/lintian.log" 2>"$scratch/lintian.err"
status=$?
echo "lintian (status $status):"
cat "$scratch/lintian.log"
if [ "$status" -ne 0 ] && [ ! -s "$scratch/lintian.log" ]; then
  cat "$scratch/lintian.err"
  fail "lintian did not run"
fi
grep -E '^[EW]: ' "$scratch/lintian.log" >/dev/null && fail "lintian reports errors or warnings"
if [ "$hardened" = 1 ]; then
  grep ' hardening-' "$scratch/lintian.log" >/dev/null && fail "a binary lacks a hardening feature"
else
  echo "this build was not made with dpkg-buildflags' flags: hardening is not checked"
fi

[ "$failures" -eq 0 ] || exit 1
echo "packages checked: $packages"
