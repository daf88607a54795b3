#!/bin/sh
# SPDX-License-Identifier: MIT
# The real program under Xvfb: its window maps with the title, Alt+X ends it,
# and it exits with status 0.
# Usage: smoke.sh TARNBY WAIT-WINDOW
tarnby=$1
wait_window=$2
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is missing (package xvfb): skipped"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is missing (package xdotool)"; exit 1; }

exec xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  "$1" & pid=$!
  window=$("$2" "Tarnby: Font Data Dumper" 30)
  if [ -z "$window" ]; then
    echo "no window titled \"Tarnby: Font Data Dumper\" mapped"
    kill $pid 2>/dev/null
    exit 1
  fi
  echo "window $window mapped"
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers alt+x
  # Give it ten seconds to end on its own.
  i=0
  while kill -0 $pid 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  if kill -0 $pid 2>/dev/null; then
    echo "Alt+X did not end the program"
    kill $pid
    exit 1
  fi
  wait $pid
  status=$?
  echo "exit status $status"
  exit $status
' smoke "$tarnby" "$wait_window"
