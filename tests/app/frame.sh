#!/bin/sh
# SPDX-License-Identifier: MIT
# The real program under Xvfb with a window manager (openbox) that frames its
# windows: the main window's frame is 307 x 298 at 34,61, the About box's
# frame is centred on the screen, and the font and save dialogs' frames on the
# main window's.
# Usage: frame.sh TARNBY WAIT-WINDOW
tarnby=$1
wait_window=$2
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is missing (package xvfb): skipped"; exit 77; }
for tool in openbox xdotool xwininfo xprop; do
  command -v $tool >/dev/null 2>&1 || { echo "$tool is missing (packages openbox, xdotool, x11-utils)"; exit 1; }
done

exec xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  openbox & wm=$!
  # The window manager must own the screen before the window maps.
  i=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    i=$((i + 1)); [ $i -gt 100 ] && { echo "openbox did not start"; kill $wm; exit 1; }
    sleep 0.1
  done
  "$1" & pid=$!
  wait_window=$2
  finish() { kill $pid 2>/dev/null; wait $pid 2>/dev/null; kill $wm 2>/dev/null; exit $1; }

  # The frame of a client window as "x y width height"; fails while the
  # window manager has not framed it yet.
  frame_of() {
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n "s/.*= *//p" | tr -d ,)
    [ -n "$extents" ] || return 1
    set -- $(xwininfo -id "$1" | awk "/Absolute upper-left X/ {x=\$4} /Absolute upper-left Y/ {y=\$4}
                                         /^ *Width:/ {w=\$2} /^ *Height:/ {h=\$2} END {print x, y, w, h}") $extents
    [ $# -eq 8 ] || return 1
    echo $(($1 - $5)) $(($2 - $7)) $(($3 + $5 + $6)) $(($4 + $7 + $8))
  }
  # The frame of window $1 once the check $2 holds for it (its arguments: x y
  # width height), or the last one read after ten seconds: a window is placed
  # and sized again once its frame is known, which may take a while.
  settled_frame() {
    j=0
    while :; do
      frame=$(frame_of "$1") && $2 $frame && break
      j=$((j + 1)); [ $j -gt 100 ] && break
      sleep 0.1
    done
    echo "$frame"
  }
  at_design_place() { [ "$*" = "34 61 307 298" ]; }
  centred_on_screen() {
    dx=$((2 * $1 + $3 - 1024)) dy=$((2 * $2 + $4 - 768))
    [ ${dx#-} -le 1 ] && [ ${dy#-} -le 1 ]
  }
  moved() { [ "$1 $2" != "34 61" ]; }
  centred_on_main() {
    dx=$((2 * $1 + $3 - mx)) dy=$((2 * $2 + $4 - my))
    [ ${dx#-} -le 2 ] && [ ${dy#-} -le 2 ]
  }

  main=$("$wait_window" "Tarnby: Font Data Dumper" 30)
  [ -n "$main" ] || { echo "no main window mapped"; finish 1; }
  frame=$(settled_frame "$main" at_design_place)
  echo "main window frame: $frame"
  at_design_place $frame || { echo "FAIL: the main window frame is not 307 x 298 at 34,61"; finish 1; }

  xdotool windowfocus --sync "$main"
  # Help, then About by its mnemonic.
  xdotool key --clearmodifiers alt+h a
  about=$("$wait_window" About 10)
  [ -n "$about" ] || { echo "no About box mapped"; finish 1; }
  frame=$(settled_frame "$about" centred_on_screen)
  echo "About box frame: $frame"
  [ -n "$frame" ] || { echo "the About box got no frame"; finish 1; }
  centred_on_screen $frame || { echo "FAIL: the About box frame is not centred on the 1024 x 768 screen"; finish 1; }
  xdotool key Return
  "$wait_window" --gone About 10 || finish 1

  # Away from the edges of the screen, so a dialog centred on it fits.
  xdotool windowmove --sync "$main" 300 200
  frame=$(settled_frame "$main" moved)
  moved $frame || { echo "the main window did not move"; finish 1; }
  set -- $frame
  mx=$((2 * $1 + $3)) my=$((2 * $2 + $4))
  for dialog in "ctrl+f Font" "ctrl+s Save As"; do
    keys=${dialog%% *} title=${dialog#* }
    xdotool windowfocus --sync "$main"
    xdotool key --clearmodifiers "$keys"
    shown=$("$wait_window" "$title" 10)
    [ -n "$shown" ] || { echo "no $title dialog mapped"; finish 1; }
    frame=$(settled_frame "$shown" centred_on_main)
    echo "$title dialog frame: $frame"
    [ -n "$frame" ] || { echo "the $title dialog got no frame"; finish 1; }
    centred_on_main $frame || { echo "FAIL: the $title dialog frame is not centred on the main window frame"; finish 1; }
    xdotool key Escape
    "$wait_window" --gone "$title" 10 || finish 1
  done
  echo "frames checked"
  finish 0
' frame "$tarnby" "$wait_window"
