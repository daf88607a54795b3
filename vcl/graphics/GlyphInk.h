// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

// A rendered glyph's bitmap reduced to solid ink.

// Ink of a FreeType bitmap, one byte per pixel (1 ink, 0 background), rows top
// first. Mono bitmaps give their set bits. Grey strikes count coverage >= 128
// (of 255) as ink and colour (BGRA) strikes alpha >= 128, so a bitmap face of
// any depth still draws solid ink.
[[nodiscard]] std::vector<std::uint8_t> BitmapInk(const FT_Bitmap& bitmap);

// Coverage of a FreeType bitmap, one byte per pixel from 0 (none) to 255
// (full ink), rows top first: grey bitmaps (the anti-aliased rendering, grey
// strikes) scaled from their levels to 0..255, rounded; mono bitmaps give 255
// for their set bits, and colour strikes 255 where alpha >= 128, so they stay
// solid ink.
[[nodiscard]] std::vector<std::uint8_t> BitmapCoverage(const FT_Bitmap& bitmap);

// A horizontal stretch of ink, columns [Begin, End) of one row of a glyph.
struct InkRun {
  int Row = 0;
  int Begin = 0;
  int End = 0;
  friend bool operator==(const InkRun&, const InkRun&) = default;
};

// Ink as runs, in row order, from BitmapInk's pixels; drawing a glyph then
// costs one fill per run rather than a test per pixel.
[[nodiscard]] std::vector<InkRun> InkRuns(const std::vector<std::uint8_t>& ink, int width, int rows);
// The same runs straight from a FreeType bitmap; mono bitmaps, the usual
// case, are read a byte at a time.
[[nodiscard]] std::vector<InkRun> BitmapInkRuns(const FT_Bitmap& bitmap);
