// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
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

// The same ink kept as a glyph is kept while a font is in use: one bit a
// pixel, the leftmost pixel of a byte in its top bit, rows top first and
// Pitch bytes each, the bits past the width clear; and the box the ink fills,
// columns [Left, Right) and rows [Top, Bottom) of the bitmap, empty (all
// zero) without ink. A glyph of a set of thousands takes a few dozen bytes.
struct InkBits {
  int Width = 0;
  int Rows = 0;
  int Pitch = 0;
  std::vector<std::uint8_t> Bits;
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  [[nodiscard]] bool Empty() const { return Left >= Right || Top >= Bottom; }
};

// Mono bitmaps, the usual case, are copied a row at a time; the others go
// through BitmapInk's thresholds.
[[nodiscard]] InkBits BitmapInkBits(const FT_Bitmap& bitmap);
// Bits set where `pixels` (width x rows bytes, rows top first) are not 0:
// BitmapInk's pixels, or anti-aliased coverage, whose ink is any coverage.
[[nodiscard]] InkBits PixelInkBits(const std::vector<std::uint8_t>& pixels, int width, int rows);

// Calls run(begin, end) for each horizontal stretch of ink, columns
// [begin, end), of one row of `ink`, left to right; drawing a glyph then costs
// one fill per stretch rather than a test per pixel.
template <typename Run>
void ForEachRun(const InkBits& ink, int row, Run run) {
  const std::uint8_t* bits = ink.Bits.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(ink.Pitch);
  // The bits of x's byte from x on, moved to the top; the freed bits read as background.
  const auto from = [bits](int x) { return static_cast<std::uint8_t>(bits[x >> 3] << (x & 7)); };
  int x = ink.Left;
  while (x < ink.Right) {
    const int zeros = std::countl_zero(from(x));
    const int remaining = 8 - (x & 7);
    if (zeros >= remaining) {
      x += remaining;
      continue;
    }
    x += zeros;
    const int begin = x;
    for (;;) {
      const int ones = std::countl_one(from(x));
      const int left = 8 - (x & 7);
      x += ones;
      if (ones < left || x >= ink.Right) break;
    }
    run(begin, x < ink.Right ? x : ink.Right);
  }
}
