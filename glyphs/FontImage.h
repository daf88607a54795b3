// SPDX-License-Identifier: MIT
#pragma once

#include "Glyphs.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Row y of a glyph's ink box starts at First + y * Stride, for y from 0 to
// the box's height - 1.
struct InkRows {
  const std::uint8_t* First = nullptr;
  std::size_t Stride = 0;
  [[nodiscard]] const std::uint8_t* Row(int y) const { return First + static_cast<std::size_t>(y) * Stride; }
};

// The bits per pixel an image may hold: one (ink or background), or grey of
// 2, 4 or 8 bits.
inline constexpr int PixelDepths[] = {1, 2, 4, 8};
[[nodiscard]] constexpr bool IsPixelDepth(int depth) { return depth == 1 || depth == 2 || depth == 4 || depth == 8; }
// The value of full ink at `depth` bits: 1, 3, 15 or 255.
[[nodiscard]] constexpr int TopValue(int depth) { return (1 << depth) - 1; }

// A copy of a glyph table in one cell: what the outputs, the read-back and
// the tests work on, so none of them reads the live table while it changes.
struct FontImage {
  int CellWidth = 0;
  int CellHeight = 0;
  // How many glyphs it holds: for the codes of a code page, those from 0 up
  // (256 after a capture that completed, fewer after one that stopped, 0 for
  // an empty table); for a set of characters, one per entry of CodePoints.
  int Codes = 0;
  // Codes glyphs of W x C bytes each, row-major, 1 = ink; or, cropped, only
  // each glyph's ink box (see InkStarts).
  std::vector<std::uint8_t> Pixels;
  // What the capture measured: the baseline row and, for each of the Codes
  // glyphs, its advance and ink box. Empty for a table without them, such as
  // a file read back, which holds pixels only.
  int Baseline = 0;
  std::vector<GlyphMetrics> Metrics;
  // The character each glyph stands for, ascending, when the image holds a
  // set of characters rather than the codes of a code page; empty when glyph
  // i is byte code i.
  std::vector<char32_t> CodePoints;
  // Bits per pixel: each pixel is 0..(1 << Depth) - 1, 0 background and the
  // top value full ink.
  int Depth = 1;
  // Columns every glyph was moved right, so that ink left of its origin stays
  // in the cell: each glyph's origin is at column InkShift on the Baseline row.
  int InkShift = 0;
  // Empty when every glyph has its whole cell in Pixels. Otherwise the image
  // is cropped: glyph i is only its ink box, Metrics[i].Ink.Width x Height
  // bytes row-major from Pixels[InkStarts[i]] on, glyph after glyph, and the
  // Codes + 1 starts end with Pixels.size(). The outputs that crop every
  // glyph to its ink take it; a large set then needs a fraction of the cells.
  std::vector<std::size_t> InkStarts;

  [[nodiscard]] bool Cropped() const { return !InkStarts.empty(); }
  // Whether Pixels holds exactly the glyphs the rest says, in either form;
  // cropped, also that each glyph's ink box lies inside the cell.
  [[nodiscard]] bool PixelsMatch() const;

  // The whole cell of a glyph; for an image that is not cropped only.
  [[nodiscard]] std::size_t GlyphBytes() const {
    return static_cast<std::size_t>(CellWidth) * static_cast<std::size_t>(CellHeight);
  }
  [[nodiscard]] const std::uint8_t* Glyph(int code) const {
    return Pixels.data() + static_cast<std::size_t>(code) * GlyphBytes();
  }
  [[nodiscard]] std::uint8_t* Glyph(int code) { return Pixels.data() + static_cast<std::size_t>(code) * GlyphBytes(); }

  // The ink box of a glyph, whichever form the image holds: the one way
  // the writers that crop read a glyph. Needs the glyph's metrics.
  [[nodiscard]] InkRows GlyphInk(int glyph) const;

  friend bool operator==(const FontImage&, const FontImage&) = default;
};

// A cropped copy of an image that holds whole cells and their metrics: the
// same glyphs, ink boxes and everything else. An image without metrics, or
// one cropped already, is copied as it is.
[[nodiscard]] FontImage CroppedImage(const FontImage& image);

// The live table as it stands, with its metrics: its stored codes from 0 up,
// in the cell of code 0. A capture stores codes in ascending order and all in
// one cell, so this is the whole of what it stored.
[[nodiscard]] FontImage SnapshotGlyphs();
// The same of any table, pixels only.
[[nodiscard]] FontImage SnapshotGlyphs(const TGlyphEntry (&table)[GlyphCount]);
