#!/bin/sh
# SPDX-License-Identifier: MIT
# The real program under Xvfb with a window manager: save the start-up table
# with Ctrl+S, open the glyph view with Ctrl+G, minimize it and bring it back
# with Ctrl+G, zoom out to 1 with Ctrl+- and compare a screenshot of the view's
# cells with the saved file; then end the program with Alt+X in the view.
# Usage: glyphview.sh TARNBY CHECKER WAIT-WINDOW
tarnby=$1
checker=$2
wait_window=$3
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is missing (package xvfb): skipped"; exit 77; }
for tool in xdotool openbox import xprop xwininfo; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool is missing (scripts/setup installs it)"; exit 1; }
done
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

# The save dialog opens in the folder the program starts in.
cd "$work" || exit 1
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  tarnby=$1 checker=$2 wait_window=$3
  openbox >openbox.log 2>&1 & wm=$!
  i=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    i=$((i + 1)); [ $i -gt 100 ] && { echo "openbox did not start"; exit 1; }; sleep 0.1
  done
  "$tarnby" & pid=$!
  fail() { echo "$1"; kill $pid $wm 2>/dev/null; exit 1; }
  activate() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }
  window=$("$wait_window" "Tarnby: Font Data Dumper" 30)
  [ -n "$window" ] || fail "the main window did not map"
  activate "$window"

  xdotool key --clearmodifiers ctrl+s
  dialog=$("$wait_window" "Save As" 30)
  [ -n "$dialog" ] || fail "the save dialog did not open"
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 20 "startup.bin"
  xdotool key Return
  i=0
  until [ -s startup.bin ]; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "Ctrl+S saved no file"; sleep 0.1
  done
  "$wait_window" --gone "Save As" 30 || fail "the save dialog did not close"

  activate "$window"
  xdotool key --clearmodifiers ctrl+g
  view=$("$wait_window" "Glyph table" 30)
  [ -n "$view" ] || fail "Ctrl+G opened no glyph table window"

  # Minimized by the window manager, it comes back on Ctrl+G.
  xdotool windowminimize --sync "$view" || fail "the window manager did not minimize the view"
  activate "$window"
  xdotool key --clearmodifiers ctrl+g
  back=$("$wait_window" "Glyph table" 30)
  [ "$back" = "$view" ] || fail "Ctrl+G did not bring the minimized glyph table back"
  xwininfo -id "$view" | grep -q "Map State: IsViewable" || fail "the glyph table is not viewable"

  activate "$view"
  xdotool key --clearmodifiers ctrl+minus
  # The repaint at zoom 1 takes its time on a busy machine: look until it shows.
  i=0
  until import -window "$view" -depth 8 shot.ppm && "$checker" shot.ppm startup.bin 16 16 >check.log 2>&1; do
    i=$((i + 1)); [ $i -gt 40 ] && { cat check.log; fail "the view never showed the saved table"; }; sleep 0.25
  done
  cat check.log

  # Alt+X, a key of the main window, pressed in the view.
  activate "$view"
  xdotool key --clearmodifiers alt+x
  i=0
  while kill -0 $pid 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  kill -0 $pid 2>/dev/null && fail "Alt+X in the glyph table did not end the program"
  kill $wm 2>/dev/null
  exit 0
' glyphview "$tarnby" "$checker" "$wait_window"
