// SPDX-License-Identifier: MIT
#pragma once

#include "FontContainer.h"

#include <string>

// A C header in the layout of Adafruit-GFX fonts: one packed bitmap array
// (each glyph cropped to its ink, rows most significant bit first with no
// padding between rows, each glyph starting on a byte), a glyph table of
// offsets, sizes, advances and offsets from the baseline to the top-left
// corner, and a font record of the first and last code and the line advance.
// The header declares the types itself, so it compiles alone, and goes into
// program memory on AVR.

struct GfxRange {
  int First = 0;
  int Last = GlyphCount - 1;
};

// `name` must be a C identifier. A font whose values do not fit the fields
// (offsets of 16 bits, sizes and advances of 8, offsets of 8 signed) is
// refused, never cut down.
[[nodiscard]] ContainerOutcome EncodeGfx(const FontImage& image, const FaceDescription& face, const std::string& name,
                                         GfxRange range);

// The bytes a glyph's bitmap takes: width x height bits, rounded up.
[[nodiscard]] constexpr std::size_t GfxBitmapBytes(int width, int height) {
  return (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 7) / 8;
}
