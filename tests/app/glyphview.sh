#!/bin/sh
# SPDX-License-Identifier: MIT
# The real program under Xvfb with a window manager: save the start-up table
# with Ctrl+S, open the glyph view with Ctrl+G, zoom out to 1 with Ctrl+-, take
# a screenshot of the view and compare its cells with the saved file.
# Usage: glyphview.sh TARNBY CHECKER
tarnby=$1
checker=$2
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is missing (package xvfb): skipped"; exit 77; }
for tool in xdotool openbox import xprop; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool is missing (scripts/setup installs it)"; exit 1; }
done
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

# The save dialog opens in the folder the program starts in.
cd "$work" || exit 1
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  tarnby=$1 checker=$2
  openbox >openbox.log 2>&1 & wm=$!
  i=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    i=$((i + 1)); [ $i -gt 100 ] && { echo "openbox did not start"; exit 1; }; sleep 0.1
  done
  "$tarnby" & pid=$!
  fail() { echo "$1"; kill $pid $wm 2>/dev/null; exit 1; }
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Tarnby: Font Data Dumper\$" | head -n 1)
  [ -n "$window" ] || fail "the main window did not map"
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"

  xdotool key --clearmodifiers ctrl+s
  dialog=$(timeout 30 xdotool search --sync --onlyvisible --name "^Save As\$" | head -n 1)
  [ -n "$dialog" ] || fail "the save dialog did not open"
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 20 "startup.bin"
  xdotool key Return
  i=0
  until [ -s startup.bin ]; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "Ctrl+S saved no file"; sleep 0.1
  done

  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers ctrl+g
  view=$(timeout 30 xdotool search --sync --onlyvisible --name "^Glyph table\$" | head -n 1)
  [ -n "$view" ] || fail "Ctrl+G opened no glyph table window"
  xdotool windowactivate --sync "$view" 2>/dev/null || xdotool windowfocus --sync "$view"
  xdotool key --clearmodifiers ctrl+minus
  sleep 0.5
  import -window "$view" -depth 8 shot.ppm || fail "no screenshot of the view"
  "$checker" shot.ppm startup.bin 16 16; status=$?

  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers alt+x
  i=0
  while kill -0 $pid 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  kill $pid 2>/dev/null
  kill $wm 2>/dev/null
  exit $status
' glyphview "$tarnby" "$checker"
