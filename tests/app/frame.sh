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

  # The frame of a client window as "x y width height", once it has one.
  frame_of() {
    j=0
    while :; do
      extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n "s/.*= *//p" | tr -d ,)
      [ -n "$extents" ] && break
      j=$((j + 1)); [ $j -gt 50 ] && return 1
      sleep 0.1
    done
    sleep 0.5  # let the window settle into its final geometry
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n "s/.*= *//p" | tr -d ,)
    set -- $(xwininfo -id "$1" | awk "/Absolute upper-left X/ {x=\$4} /Absolute upper-left Y/ {y=\$4}
                                         /^ *Width:/ {w=\$2} /^ *Height:/ {h=\$2} END {print x, y, w, h}") $extents
    echo $(($1 - $5)) $(($2 - $7)) $(($3 + $5 + $6)) $(($4 + $7 + $8))
  }

  main=$("$wait_window" "Tarnby: Font Data Dumper" 30)
  [ -n "$main" ] || { echo "no main window mapped"; finish 1; }
  frame=$(frame_of "$main") || { echo "the main window got no frame"; finish 1; }
  echo "main window frame: $frame"
  [ "$frame" = "34 61 307 298" ] || { echo "FAIL: the main window frame is not 307 x 298 at 34,61"; finish 1; }

  xdotool windowfocus --sync "$main"
  # Help, then About by its mnemonic.
  xdotool key --clearmodifiers alt+h a
  about=$("$wait_window" About 10)
  [ -n "$about" ] || { echo "no About box mapped"; finish 1; }
  frame=$(frame_of "$about") || { echo "the About box got no frame"; finish 1; }
  echo "About box frame: $frame"
  set -- $frame
  dx=$((2 * $1 + $3 - 1024)) dy=$((2 * $2 + $4 - 768))
  if [ ${dx#-} -gt 1 ] || [ ${dy#-} -gt 1 ]; then
    echo "FAIL: the About box frame is not centred on the 1024 x 768 screen"
    finish 1
  fi
  xdotool key Return
  "$wait_window" --gone About 10 || finish 1

  # Away from the edges of the screen, so a dialog centred on it fits.
  xdotool windowmove --sync "$main" 300 200
  sleep 0.5
  set -- $(frame_of "$main")
  mx=$((2 * $1 + $3)) my=$((2 * $2 + $4))
  for dialog in "ctrl+f Font" "ctrl+s Save As"; do
    keys=${dialog%% *} title=${dialog#* }
    xdotool windowfocus --sync "$main"
    xdotool key --clearmodifiers "$keys"
    shown=$("$wait_window" "$title" 10)
    [ -n "$shown" ] || { echo "no $title dialog mapped"; finish 1; }
    frame=$(frame_of "$shown") || { echo "the $title dialog got no frame"; finish 1; }
    echo "$title dialog frame: $frame"
    set -- $frame
    dx=$((2 * $1 + $3 - mx)) dy=$((2 * $2 + $4 - my))
    if [ ${dx#-} -gt 2 ] || [ ${dy#-} -gt 2 ]; then
      echo "FAIL: the $title dialog frame is not centred on the main window frame"
      finish 1
    fi
    xdotool key Escape
    "$wait_window" --gone "$title" 10 || finish 1
  done
  echo "frames checked"
  finish 0
' frame "$tarnby" "$wait_window"
