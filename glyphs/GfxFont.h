// SPDX-License-Identifier: MIT
#pragma once

#include "CNames.h"
#include "FontContainer.h"

#include <string>

// A C header in the layout of Adafruit-GFX fonts, with the face's notice in
// its comment: one packed bitmap array
// (each glyph cropped to its ink, rows most significant bit first with no
// padding between rows, each glyph starting on a byte), a glyph table of
// offsets, sizes, advances and offsets from the baseline to the top-left
// corner, and a font record of the first and last code and the line advance.
// The header declares the types itself, so it compiles alone, and goes into
// program memory on AVR.

// The identifiers the header declares from the font's name (the font record,
// its bitmap and glyph arrays, its include guard, which keeps the name's case
// so that names differing only in case get guards of their own) and those it
// uses itself.
inline constexpr CNameForm GfxBitmapsForm{"", "Bitmaps"};
inline constexpr CNameForm GfxGlyphsForm{"", "Glyphs"};
inline constexpr CNameForm GfxGuardForm{"TARNBY_", "_H"};
inline constexpr CNameForm GfxForms[] = {{"", ""}, GfxBitmapsForm, GfxGlyphsForm, GfxGuardForm};
inline constexpr std::string_view GfxUses[] = {"PROGMEM",  "PGM_P",   "PGM_VOID_P", "GFXglyph", "GFXfont",
                                               "_GFXFONT_H_", "uint8_t", "int8_t",     "uint16_t"};
inline constexpr CFileNames GfxFileNames{GfxForms, GfxUses};

// The span of the font, first to last: codes of the table, or for a set of
// characters code points, the set's own or any others.
struct GfxRange {
  int First = 0;
  int Last = GlyphCount - 1;
};

// `name` must be one ArrayNameFault(name, GfxFileNames) takes. For a set, a
// character of the span the image lacks is an empty glyph that does not
// advance. A font whose values do not fit the fields (first and last of 16
// bits, bitmap offsets of 16, sizes and advances of 8, offsets of 8 signed)
// is refused, never cut down.
[[nodiscard]] ContainerOutcome EncodeGfx(const FontImage& image, const FaceDescription& face, const std::string& name,
                                         GfxRange range);

// The bytes a glyph's bitmap takes: width x height bits, rounded up.
[[nodiscard]] constexpr std::size_t GfxBitmapBytes(int width, int height) {
  return (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 7) / 8;
}
