// SPDX-License-Identifier: MIT
#pragma once

#include "FontImage.h"
#include "Options.h"

#include <cstdint>
#include <string>
#include <vector>

// A PNG sheet of the 256 glyphs, 16 to a row in code order, or of the glyphs
// of a set of characters, 16 to a row in code-point order, in as many rows as
// they need. Each glyph pixel becomes scale x scale sheet pixels; a one-pixel
// grid surrounds every cell, so the sheet is 16 x W x scale + 17 pixels wide
// and R x C x scale + R + 1 high for R rows. Ink is black, background white,
// the grid grey; codes left out, and the cells after a set's last glyph, are
// light grey. Grey pixels are the greys between: value v of the top value T
// is 255 - 255 x v / T, rounded, on each channel.

inline constexpr std::uint8_t PreviewInk[3] = {0x00, 0x00, 0x00};
inline constexpr std::uint8_t PreviewBackground[3] = {0xFF, 0xFF, 0xFF};
inline constexpr std::uint8_t PreviewGrid[3] = {0x80, 0x80, 0xC0};
inline constexpr std::uint8_t PreviewOmitted[3] = {0xD8, 0xD8, 0xD8};

// A sheet larger than MaxPreviewSide either way is refused before anything is
// allocated for it.
struct PreviewSize {
  long long Width = 0;
  long long Height = 0;
  [[nodiscard]] bool Fits() const { return Width <= MaxPreviewSide && Height <= MaxPreviewSide; }
};
[[nodiscard]] PreviewSize PreviewSizeOf(int cellWidth, int cellHeight, int scale, int glyphs = GlyphCount);
// The same of an image's sheet.
[[nodiscard]] PreviewSize PreviewSizeOf(const FontImage& image, int scale);

// Fills `png` with the encoded sheet; on failure, a sheet too large among
// them, says why in `error`. `codes` chooses among the 256 codes; an image of
// a set shows all of its glyphs.
[[nodiscard]] bool EncodePreview(const FontImage& image, const CodeSet& codes, int scale,
                                 std::vector<std::uint8_t>& png, std::string& error);
