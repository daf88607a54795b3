#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds the project without the window, tests and benchmarks
# into BUILD-DIR, then runs the package check given after "--" on it.
# Usage: cli-only.sh CMAKE SOURCE-DIR BUILD-DIR CONFIGURE-ARG... -- CHECK ARG...
set -u
cmake=$1 source=$2 build=$3
shift 3
configure=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  configure+=("$1")
  shift
done
[ $# -gt 1 ] || { echo "usage: cli-only.sh CMAKE SOURCE-DIR BUILD-DIR CONFIGURE-ARG... -- CHECK ARG..."; exit 1; }
shift

rm -rf "$build" && mkdir -p "$build" || exit 1
if ! "$cmake" -S "$source" -B "$build" -DTARNBY_BUILD_GUI=OFF -DBUILD_TESTING=OFF -DTARNBY_BUILD_BENCH=OFF \
    "${configure[@]}" >"$build/configure.log" 2>&1; then
  cat "$build/configure.log"
  echo "FAIL: the build without the window does not configure"
  exit 1
fi
if ! "$cmake" --build "$build" -j 4 >"$build/build.log" 2>&1; then
  tail -n 60 "$build/build.log"
  echo "FAIL: the build without the window does not build"
  exit 1
fi
exec "$@"
