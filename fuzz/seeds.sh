#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the fuzz targets' seed corpora from the installed test fonts, so none
# is kept in the repository:
#   OUT/capture   each font cut down to a few characters (cheap to mutate and to
#                 draw), behind the three bytes that choose size, style, charset;
#   OUT/readback  files tarnby-dump saved and the layout golden file, behind
#                 their cell's width and height, a byte naming the layout
#                 they are read in (low half) and the one compared (high half),
#                 and a byte naming their depth (0 one bit, 1, 2, 3: 2, 4, 8).
#   OUT/container the same saved files as pixels behind a table's cell, code
#                 count, baseline, code page, GFX range and advances.
#   OUT/chars     texts of --chars behind a 0 byte, and UTF-8 texts (good and
#                 bad) behind an odd byte.
#   OUT/options   values of --codes, --cell, --name, -s and --scale, one a
#                 line, behind a byte choosing which (see fuzz/OptionsFuzzer.cpp);
#   OUT/safefile  runs of the safe writer: what each of the four names is, the
#                 faults, then steps, each a byte and its argument (see
#                 fuzz/SafeFileFuzzer.cpp).
#   OUT/csource   tables for the C source writer: cell, layout, flags, the face,
#                 script and array names, advances, then the layout golden
#                 file's bytes as pixels (see fuzz/CSourceFuzzer.cpp).
#   OUT/catalog   the installed families as tarnby-dump lists them, behind a
#                 style and a size byte, as typed and altered.
#   OUT/setcapture the capture's cut-down fonts behind a size, a style (cells or
#                 cropped, the set or every character) and the set's
#                 characters, 3 bytes each (see fuzz/SetCaptureFuzzer.cpp).
# Usage: fuzz/seeds.sh TARNBY_DUMP OUT   (needs pyftsubset, from Debian's fonttools)
set -euo pipefail
dump=$1
out=$2
mkdir -p "$out/capture" "$out/readback" "$out/container" "$out/chars" "$out/options" "$out/safefile" \
  "$out/csource" "$out/catalog" "$out/setcapture"
# The program may come from the fuzz build; fontconfig's process-long caches are no finding here.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Latin, Latin-1 (the wide per-mille sign among them), Cyrillic, Greek, an emoji.
text='AaBgjMW019@%‰éßЖΩ😀'
fonts=(
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf
  /usr/share/fonts/truetype/liberation2/LiberationMono-Italic.ttf
  /usr/share/fonts/opentype/terminus/terminus-normal.otb
  /usr/share/fonts/opentype/terminus/terminus-bold.otb
  /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf
)
# size byte (6 + n % 43 points), style bits (bold, italic, underline, strike-out,
# size as cell height, tight cell, then two bits of depth: 1, 2, 4 or 8 bits a
# pixel), charset index (Western, Central European, Cyrillic, ...), in octal
# for printf. The last three are the first three in grey.
headers=('\002\000\000' '\036\043\002' '\012\034\013' '\002\200\000' '\036\343\002' '\012\134\013')

made=0
for font in "${fonts[@]}"; do
  [ -r "$font" ] || continue
  name=$(basename "${font%.*}")
  tables=(--drop-tables+=FFTM)
  # A bitmap font keeps its strikes; its outline tables are empty and cannot be cut.
  [[ "$font" == *.otb ]] && tables=(--drop-tables-=EBDT,EBLC --drop-tables+=glyf,loca,BDF,FFTM)
  if ! pyftsubset "$font" --text="$text" --notdef-outline --layout-features='' "${tables[@]}" \
      --output-file="$work/$name" 2>/dev/null; then
    echo "seeds: could not cut down $font" >&2
    continue
  fi
  for i in "${!headers[@]}"; do
    { printf "${headers[$i]}"; cat "$work/$name"; } > "$out/capture/$name-$i"
  done
  made=$((made + 1))
done
[ "$made" -gt 0 ] || { echo "seeds: no font could be cut down" >&2; exit 1; }

# Saved files with the cell they were saved with, as int16 little-endian, and
# the layouts by their place in the list: 0 strips, 1 rows, 2 rows-lsb,
# 3 pages, 4 pages-msb, 5 columns.
cell_header() {
  local w=$1 h=$2 read=${3:-0} compared=${4:-0} depth=${5:-0}
  printf "\\$(printf %03o $((w & 255)))\\$(printf %03o $((w >> 8)))\\$(printf %03o $((h & 255)))\\$(printf %03o $((h >> 8)))"
  printf "\\$(printf %03o $((read | compared << 4)))\\$(printf %03o "$depth")"
}
# Small cells keep the preview of each decoded file cheap.
for choice in "DejaVuSans.ttf 8 0 0" "DejaVuSans.ttf 6 3 5 --bold --italic --underline" \
    "terminus-normal.otb 9 1 4 --cell tight"; do
  set -- $choice
  file=$(ls /usr/share/fonts/*/*/"$1" 2>/dev/null | head -n 1)
  [ -n "$file" ] || continue
  size=$2 read=$3 compared=$4
  shift 4
  layout=$(echo strips rows rows-lsb pages pages-msb columns | cut -d' ' -f$((read + 1)))
  cell=$("$dump" --font "$file" -s "$size" "$@" --info | awk '/^cell:/ {print $2}')
  [[ "$cell" =~ ^([0-9]+)x([0-9]+)$ ]] || continue
  seed="$out/readback/$(basename "${file%.*}")-$size-$cell-$layout"
  "$dump" --font "$file" -s "$size" "$@" --layout "$layout" -o "$work/saved.bin"
  { cell_header "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" "$read" "$compared"; cat "$work/saved.bin"; } > "$seed"
  # Cell (width - 1, height - 1), 256 codes, baseline, code page, codes 0x20..0x7E,
  # flags; then an advance of 8 for every code, then the pixels.
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]}
  { printf "\\$(printf %03o $((w - 1)))\\$(printf %03o $((h - 1)))\\377\\$(printf %03o $((h * 3 / 4)))\\000\\040\\176\\000"
    head -c 256 /dev/zero | tr '\000' '\010'; cat "$work/saved.bin"; } > "$out/container/$(basename "$seed")"
done
{ cell_header 16 8 0 1; cat "$(dirname "$0")/../tests/data/layout-16x8.bin"; } > "$out/readback/layout-16x8"
# Grey rows, by the depth's place among 1, 2, 4, 8, each also compared with
# the pages layout, which refuses grey.
for choice in "DejaVuSans.ttf 8 1" "DejaVuSans.ttf 6 2 --italic" "terminus-normal.otb 9 3 --cell tight"; do
  set -- $choice
  file=$(ls /usr/share/fonts/*/*/"$1" 2>/dev/null | head -n 1)
  [ -n "$file" ] || continue
  size=$2 depth=$3
  shift 3
  bpp=$((1 << depth))
  cell=$("$dump" --font "$file" -s "$size" "$@" --bpp "$bpp" --info | awk '/^cell:/ {print $2}')
  [[ "$cell" =~ ^([0-9]+)x([0-9]+)$ ]] || continue
  "$dump" --font "$file" -s "$size" "$@" --layout rows --bpp "$bpp" -o "$work/grey.bin"
  { cell_header "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" 1 3 "$depth"; cat "$work/grey.bin"; } \
    > "$out/readback/$(basename "${file%.*}")-$size-$cell-rows-$bpp-bits"
done

sets=('U+0020-U+007E,U+00B0,U+0400-U+045F' 'all' '0x41-0x5A, u+2190-U+2193' 'U+D7FF-U+E000,U+10FFFF'
  'U+41,,U+42' 'U+5A-U+41' 'U+D800' 'U+110000' '65' 'all,U+41')
for i in "${!sets[@]}"; do
  printf '\000%s' "${sets[$i]}" > "$out/chars/set-$i"
done
texts=('Меню: Ω 20°C → ↑ ↓\nOk\tОтмена\n' '\357\273\277BOM first\r\n' '\360\237\230\200 \364\217\277\277'
  'ab\300\200' '\355\240\200' 'cut \342\202')
for i in "${!texts[@]}"; do
  printf "\\$(printf %03o $((2 * i + 1)))${texts[$i]}" > "$out/chars/text-$i"
done
# The value's kind, then the values: 0 codes, 1 + 4 x layout a cell, 2 a C
# array's name (6 a GFX font's), 3 a size and a scale; 128 more builds them
# from the bytes that follow.
values=(
  'built-codes \200 \001\003\101\132\000\377'
  'built-cell \201 \110\111'
  'built-name \202 \002\000\024\044'
  'built-size-and-scale \203 \060\021'
  'codes \000 65\n0x41-0x5A\n0x30-0x39,0x41'
  'cell \001 16x16'
  'cell-in-pages \015 8x12'
  'tight-cell \001 tight'
  'array-name \002 font_16x16'
  'gfx-name \006 DejaVuMono10'
  'header-name \002 int8_t'
  'size-and-scale \003 12\n4'
)
for value in "${values[@]}"; do
  set -- $value
  printf "$2$3" > "$out/options/$1"
done

# Names: 0 absent, 36 a file of 5 bytes, 2 a folder, 3 + i a link to name i.
# Faults: bit 0 no swaps, bits 1-3 the temporary file that finds no room, bit
# 4 abandon; then the name renames onto fail (7: none). Steps: 40 stages 10
# bytes to the argument (4 /dev/null, 5 /dev/full), 1 makes it a folder, 2
# removes it, 3 writes a file there.
runs=(
  'stage-each-kind \044\002\003\000 \000\007 \050\000\050\003\050\001\050\002\050\004'
  'target-becomes-a-folder \044\044\000\000 \000\007 \050\000\050\002\050\001\001\001'
  'rename-fails \044\044\000\000 \000\001 \050\000\050\002\050\001'
  'no-swaps \044\044\000\000 \001\007 \050\000\050\002\050\001\001\001'
  'made-and-removed-since-staged \000\044\000\000 \000\007 \050\000\050\001\003\000\002\001\050\005'
  'abandoned \044\004\000\000 \020\007 \050\000\050\001\050\002'
  'no-room \044\044\044\000 \004\007 \050\000\050\001\050\002'
  'full-device \044\000\000\000 \000\007 \050\000\050\001\050\005'
)
for run in "${runs[@]}"; do
  set -- $run
  printf "$2$3$4" > "$out/safefile/$1"
done
# Cell 16 x 16 (width index 1, height 15 + 1), a layout by its place in the
# list, flags (1 widths, 2 a code count follows), then names, each behind its
# length; advances of 8 where there are widths; pixels from the golden file.
golden=$(dirname "$0")/../tests/data/layout-16x8.bin
tables=(
  'strips-with-widths \001\017\000\001 \020DejaVu\040Sans\040Book\007western\004font 1'
  'pages-evil-names \001\017\003\000 \022Evil\040\052\057\040x;\040\057\052\040\342\200\256F\006CP8\03366\005class 0'
  'columns-few-codes \002\027\005\002\101 \004Mono\000\001_ 0'
)
for table in "${tables[@]}"; do
  set -- $table
  { printf "$2$3"
    [ "$4" = 1 ] && head -c 256 /dev/zero | tr '\000' '\010'
    cat "$golden"; } > "$out/csource/$1"
done
# Each family as listed, in lower case with bold and italic, and one letter off.
n=0
while IFS= read -r family && [ "$n" -lt 64 ]; do
  printf '\000\004%s' "$family" > "$out/catalog/family-$n"
  printf '\003\010%s' "$(echo "$family" | tr '[:upper:]' '[:lower:]')" > "$out/catalog/lower-$n"
  printf '\004\020%s' "${family%?}" > "$out/catalog/short-$n"
  n=$((n + 1))
done < <("$dump" --list-fonts)
printf '\000\004MS Sans Serif' > "$out/catalog/startup-font"
printf '\000\004' > "$out/catalog/empty-name"
# The cut-down fonts' characters, one the fonts lack (U+4E00) and a surrogate,
# as a set: 8 points cropped, 16 italic in tight cells, 24 bold cropped, and
# every character at 8 points cropped.
bytes=($(printf '%s' "$text" | iconv -f UTF-8 -t UTF-32BE | od -An -v -tu1))
characters=()
for ((i = 0; i < ${#bytes[@]}; i += 4)); do
  characters+=($((bytes[i + 1] << 16 | bytes[i + 2] << 8 | bytes[i + 3])))
done
characters+=($((0x4E00)) $((0xD800)))
set_characters=$(printf '\\%03o' ${#characters[@]})
for c in "${characters[@]}"; do
  set_characters+=$(printf '\\%03o\\%03o\\%03o' $((c >> 16)) $((c >> 8 & 255)) $((c & 255)))
done
for seed in "$out"/capture/*-0; do
  name=$(basename "${seed%-0}")
  i=0
  for header in "\\002\\100$set_characters" "\\012\\042$set_characters" "\\022\\101$set_characters" \
      '\002\300\000'; do
    { printf "$header"; tail -c +4 "$seed"; } > "$out/setcapture/$name-$i"
    i=$((i + 1))
  done
done
echo "seeds: $(ls "$out/capture" | wc -l) capture, $(ls "$out/readback" | wc -l) read-back," \
  "$(ls "$out/container" | wc -l) container, $(ls "$out/chars" | wc -l) chars, $(ls "$out/options" | wc -l)" \
  "options, $(ls "$out/safefile" | wc -l) safe file, $(ls "$out/csource" | wc -l) C source," \
  "$(ls "$out/catalog" | wc -l) catalogue, $(ls "$out/setcapture" | wc -l) set capture in $out"
