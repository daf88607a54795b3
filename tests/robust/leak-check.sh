#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one window session under valgrind memcheck. It fails on any definitely
# or indirectly lost block left after the suppressions, which cover only what
# platform libraries keep, and on any other memory error.
# Usage: leak-check.sh SANITIZED SUPPRESSIONS PROGRAM
set -u
sanitized=$1
suppressions=$2
program=$3
if [ "$sanitized" = 1 ]; then
  echo "skipped: this build uses AddressSanitizer, which valgrind cannot run beside"
  exit 77
fi
if ! command -v valgrind >/dev/null; then
  echo "skipped: valgrind is not installed"
  exit 77
fi
# Qt compiles its regular expressions (the file dialog's filters) to machine
# code; memcheck cannot follow that code and now and then reports its
# conditional jumps as reading uninitialised memory, with no frame to name.
export QT_ENABLE_REGEXP_JIT=0
exec valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=definite,indirect --error-exitcode=1 --num-callers=40 \
  --gen-suppressions=all --suppressions="$suppressions" "$program"
