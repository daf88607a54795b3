// SPDX-License-Identifier: MIT
#pragma once

#include "FontImage.h"
#include "Options.h"

#include <cstdint>
#include <string>
#include <vector>

// A PNG sheet of the 256 glyphs, 16 to a row in code order. Each glyph pixel
// becomes scale x scale sheet pixels; a one-pixel grid surrounds every cell,
// so the sheet is 16 x W x scale + 17 pixels wide and 16 x C x scale + 17 high.
// Ink is black, background white, the grid grey; codes left out are light grey.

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
[[nodiscard]] PreviewSize PreviewSizeOf(int cellWidth, int cellHeight, int scale);

// Fills `png` with the encoded sheet; on failure, a sheet too large among
// them, says why in `error`.
[[nodiscard]] bool EncodePreview(const FontImage& image, const CodeSet& codes, int scale,
                                 std::vector<std::uint8_t>& png, std::string& error);
