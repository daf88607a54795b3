// SPDX-License-Identifier: MIT
#pragma once

#include "CNames.h"
#include "FontContainer.h"

#include <string>

// A C header holding a font of u8x8, the tile-based half of u8g2, as one byte
// array: the first and the last code, the tiles across and down a glyph, then
// each glyph from the first code to the last as tiles of 8 x 8 pixels in
// rows, each tile 8 bytes of columns with the top pixel in bit 0 (the whole
// glyph is its cell in the pages layout). On AVR the array goes into program
// memory.
//
// The glyphs are the codes First..Last of a code page, or of a set the
// characters up to U+00FF (the others refused), blank where the set has none.
// The cell must be whole tiles. `name` must be a C identifier.

// The identifiers the header declares from the font's name (the array and the
// include guard) and those it uses itself.
inline constexpr CNameForm U8x8GuardForm{"TARNBY_", "_H"};
inline constexpr CNameForm U8x8Forms[] = {{"", ""}, U8x8GuardForm};
inline constexpr std::string_view U8x8Uses[] = {"TARNBY_U8X8_SECTION", "U8X8_FONT_SECTION", "PROGMEM", "PGM_P",
                                                "PGM_VOID_P", "uint8_t"};
inline constexpr CFileNames U8x8FileNames{U8x8Forms, U8x8Uses};

struct U8x8Range {
  int First = 0;
  int Last = GlyphCount - 1;
};

[[nodiscard]] ContainerOutcome EncodeU8x8(const FontImage& image, const FaceDescription& face, const std::string& name,
                                          U8x8Range range);

// The header's four bytes, and the largest offset u8x8 computes in 16 bits.
inline constexpr std::size_t U8x8HeaderBytes = 4;
inline constexpr std::size_t U8x8MaxOffset = 0xFFFF;
