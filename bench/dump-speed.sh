#!/bin/sh
# SPDX-License-Identifier: MIT
# Whole-process figures for tarnby-dump against its yardsticks, with DejaVu Sans:
#   by path    tarnby-dump -f FILE at 24 pt (32 pixels), all 256 codes, against
#              otf2bdf -p 24 -r 96 -l 0_255 FILE; the same to BDF at 12 pt
#              against otf2bdf -p 12 -r 96 -l 0_255
#   all        tarnby-dump -f FILE -s 12 --chars all --format bdf, every
#              character the face maps, against otf2bdf -p 12 -r 96 FILE
#   by name    tarnby-dump -f "DejaVu Sans" against tarnby_bare_dump (one match,
#              one render per code), with the tests' fonts and again with a
#              folder of 1000 more faces (links to the same files, made here)
# Each command runs RUNS times; the median wall time, the median peak memory
# (resident, from /usr/bin/time) and, under valgrind, the instruction count of
# one run are printed. The files are written into WORK_DIR: tarnby-dump makes
# each durable (fsync) before it takes the old one's place, otf2bdf does not,
# so on a disk the fsync is in tarnby-dump's time and on tmpfs it costs nothing.
#
#   bench/dump-speed.sh BUILD_DIR WORK_DIR [RUNS] [TARNBY_DUMP]
set -eu

build=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
runs=${3:-21}
dump=${4:-$build/cli/tarnby-dump}
bare=$build/bench/bare/tarnby_bare_dump
face=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

# The tests' font directories, as tests/fonts.conf.in names them.
dirs='/usr/share/fonts/truetype/dejavu /usr/share/fonts/truetype/liberation2 /usr/share/fonts/opentype/terminus'

write_conf() {  # FILE CACHE EXTRA_DIR...
  conf=$1 cache=$2
  shift 2
  {
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<fontconfig>'
    for d in $dirs "$@"; do echo "  <dir>$d</dir>"; done
    echo "  <cachedir>$cache</cachedir>"
    echo '</fontconfig>'
  } >"$conf"
}

many=$work/many
if [ ! -d "$many" ]; then
  mkdir -p "$many"
  n=0
  while [ $n -lt 1000 ]; do
    for f in $(find $dirs -name '*.tt[fc]' -o -name '*.otb' | sort); do
      [ $n -lt 1000 ] || break
      n=$((n + 1))
      ln -s "$f" "$many/face$n.${f##*.}"
    done
  done
fi
write_conf "$work/test.conf" "$work/cache-test"
write_conf "$work/many.conf" "$work/cache-many" "$many"
FONTCONFIG_FILE=$work/test.conf fc-cache >/dev/null
FONTCONFIG_FILE=$work/many.conf fc-cache >/dev/null
echo "faces: $(FONTCONFIG_FILE=$work/test.conf fc-list | wc -l) (tests' fonts)," \
  "$(FONTCONFIG_FILE=$work/many.conf fc-list | wc -l) (with the folder)"

median_ms() {  # CONF COMMAND...
  conf=$1
  shift
  i=0
  : >"$work/times"
  while [ $i -lt "$runs" ]; do
    start=$(date +%s%N)
    FONTCONFIG_FILE=$conf "$@" >/dev/null 2>&1 || true  # otf2bdf's status is not 0 on success
    echo $(($(date +%s%N) - start)) >>"$work/times"
    i=$((i + 1))
  done
  sort -n "$work/times" | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1e6 }'
}

instructions() {  # CONF COMMAND...
  conf=$1
  shift
  command -v valgrind >/dev/null || { printf -- '-'; return; }
  FONTCONFIG_FILE=$conf valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" \
    >/dev/null 2>"$work/callgrind.err" || true
  awk '/^summary:/ { printf "%.1fM", $2 / 1e6 }' "$work/callgrind.out"
}

peak_kb() {  # CONF COMMAND...
  conf=$1
  shift
  [ -x /usr/bin/time ] || { printf -- '-'; return; }
  i=0
  : >"$work/peaks"
  while [ $i -lt "$runs" ]; do
    FONTCONFIG_FILE=$conf /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1 || true
    tail -n 1 "$work/peak" >>"$work/peaks"
    i=$((i + 1))
  done
  sort -n "$work/peaks" | awk '{ k[NR] = $1 } END { printf "%.1f", k[int((NR + 1) / 2)] / 1024 }'
}

row() {  # LABEL CONF COMMAND...
  label=$1
  shift
  printf '%-42s %8s ms %6s MiB %10s instructions\n' "$label" "$(median_ms "$@")" "$(peak_kb "$@")" \
    "$(instructions "$@")"
}

row "tarnby-dump by path" "$work/test.conf" "$dump" -f "$face" -s 24 -o "$work/out.bin"
if command -v otf2bdf >/dev/null; then
  row "otf2bdf -p 24 -r 96 -l 0_255" "$work/test.conf" otf2bdf -p 24 -r 96 -l 0_255 -o "$work/out.bdf" "$face"
fi
row "tarnby-dump by path, 12 pt, BDF" "$work/test.conf" "$dump" -f "$face" -s 12 --format bdf -o "$work/codes.bdf"
if command -v otf2bdf >/dev/null; then
  row "otf2bdf -p 12 -r 96 -l 0_255" "$work/test.conf" otf2bdf -p 12 -r 96 -l 0_255 -o "$work/codes-otf2bdf.bdf" "$face"
fi
row "tarnby-dump --chars all, 12 pt, BDF" "$work/test.conf" \
  "$dump" -f "$face" -s 12 --chars all --format bdf -o "$work/all.bdf"
if command -v otf2bdf >/dev/null; then
  row "otf2bdf -p 12 -r 96 (every character)" "$work/test.conf" otf2bdf -p 12 -r 96 -o "$work/all-otf2bdf.bdf" "$face"
fi
for set in test many; do
  row "tarnby-dump by name ($set)" "$work/$set.conf" "$dump" -f "DejaVu Sans" -s 24 -o "$work/out.bin"
  row "tarnby_bare_dump ($set)" "$work/$set.conf" "$bare" "DejaVu Sans" 32 "$work/out.raw"
  row "tarnby-dump --list-fonts ($set)" "$work/$set.conf" "$dump" --list-fonts
done
dialog=$build/bench/dialog/tarnby_dialog_opening
if [ -x "$dialog" ]; then
  for set in test many; do
    printf '%-42s %s\n' "font dialog ($set)" "$(FONTCONFIG_FILE=$work/$set.conf "$dialog" 2>/dev/null)"
  done
fi
