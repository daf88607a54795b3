#pragma once

#include "Glyphs.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A copy of a glyph table in one cell: what the outputs, the read-back and
// the tests work on, so none of them reads the live table while it changes.
struct FontImage {
  int CellWidth = 0;
  int CellHeight = 0;
  // How many codes, from 0 up, hold a glyph: 256 after a capture that
  // completed, fewer after one that stopped, 0 for an empty table.
  int Codes = 0;
  std::vector<std::uint8_t> Pixels;  // Codes glyphs of W x C bytes each, row-major, 1 = ink
  // What the capture measured: the baseline row and, for each of the Codes
  // glyphs, its advance and ink box. Empty for a table without them, such as
  // a file read back, which holds pixels only.
  int Baseline = 0;
  std::vector<GlyphMetrics> Metrics;

  [[nodiscard]] std::size_t GlyphBytes() const {
    return static_cast<std::size_t>(CellWidth) * static_cast<std::size_t>(CellHeight);
  }
  [[nodiscard]] const std::uint8_t* Glyph(int code) const {
    return Pixels.data() + static_cast<std::size_t>(code) * GlyphBytes();
  }
  [[nodiscard]] std::uint8_t* Glyph(int code) { return Pixels.data() + static_cast<std::size_t>(code) * GlyphBytes(); }

  friend bool operator==(const FontImage&, const FontImage&) = default;
};

// The live table as it stands, with its metrics: its stored codes from 0 up,
// in the cell of code 0. A capture stores codes in ascending order and all in
// one cell, so this is the whole of what it stored.
[[nodiscard]] FontImage SnapshotGlyphs();
// The same of any table, pixels only.
[[nodiscard]] FontImage SnapshotGlyphs(const TGlyphEntry (&table)[GlyphCount]);
