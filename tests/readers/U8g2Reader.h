// SPDX-License-Identifier: MIT
#pragma once

#include "StrictReaders.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A strict reader of our u8g2 fonts, written from the published definition of
// u8g2's font format: it takes the array out of the C header, reads the
// 23-byte header, walks both parts of records and the lookup table between
// them, refusing anything out of order, out of its field or left over, and
// finds and decodes a glyph the way u8g2's renderer does.

struct U8g2Font {
  std::vector<std::uint8_t> Data;  // the whole array
  int GlyphCount = 0, BoxMode = 0;
  int BackgroundBits = 0, InkBits = 0;
  int WidthBits = 0, HeightBits = 0, LeftBits = 0, BottomBits = 0, AdvanceBits = 0;
  int BoxWidth = 0, BoxHeight = 0, BoxLeft = 0, BoxBottom = 0;
  int AscentA = 0, DescentG = 0, AscentParen = 0, DescentParen = 0;
  std::size_t StartA = 0, StartLowerA = 0, StartUnicode = 0;  // from the end of the header
  std::vector<char32_t> Characters;  // every record's, in the order of the array
  std::size_t LookupEntries = 0;
};

// `name` is the array's.
[[nodiscard]] bool ReadU8g2Strictly(std::string_view source, const std::string& name, U8g2Font& font,
                                    std::string& error);

// The glyph u8g2 draws for a character: its box from the origin on the
// baseline (y down), its advance, its pixels. False when u8g2 finds none,
// or (with the reason in `error`) when its record cannot be decoded.
[[nodiscard]] bool U8g2Glyph(const U8g2Font& font, char32_t character, ReadGlyph& glyph, std::string& error);
