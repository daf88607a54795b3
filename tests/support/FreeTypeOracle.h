// SPDX-License-Identifier: MIT
#pragma once

#include "ResolvedFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <span>
#include <vector>

// What FreeType alone draws for a character of a face the capture resolved:
// opened afresh in a library of its own, at the face's size or strike, with
// its made-up slant and weight, rendered mono and hinted. The capture's
// pixels are held to it.
class FreeTypeOracle {
public:
  // Throws std::runtime_error when the face does not open or size. With
  // `bytes`, which must outlive the oracle, the face is read from them in
  // place of face.File.
  explicit FreeTypeOracle(const ResolvedFace& face, std::span<const std::uint8_t> bytes = {});
  ~FreeTypeOracle();
  FreeTypeOracle(const FreeTypeOracle&) = delete;
  FreeTypeOracle& operator=(const FreeTypeOracle&) = delete;

  [[nodiscard]] FT_Face Face() const { return face_; }
  // Whether the face's Unicode map has the character.
  [[nodiscard]] bool Has(char32_t character) const;

  // The character's glyph (the missing glyph where the face lacks it) in a
  // W x C cell, 1 = ink, with its origin at (originColumn, baseline): each
  // bitmap pixel at originColumn + bitmap_left + x, baseline - bitmap_top + y.
  // `outside` is set to the ink pixels that fall outside the cell.
  [[nodiscard]] std::vector<std::uint8_t> Cell(char32_t character, int width, int height, int originColumn,
                                               int baseline, int& outside) const;

  // The same anti-aliased, as the grey capture promises it: FreeType's own
  // rendering with light hinting, each coverage c (0..255) quantised to
  // `depth` bits as (c x (2^depth - 1) + 127) / 255; a mono strike's ink is
  // the top value. `outside` counts the pixels above 0 outside the cell.
  [[nodiscard]] std::vector<std::uint8_t> GreyCell(char32_t character, int depth, int width, int height,
                                                   int originColumn, int baseline, int& outside) const;

private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  ResolvedFace resolved_;
};
