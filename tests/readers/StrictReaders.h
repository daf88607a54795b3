// SPDX-License-Identifier: MIT
#pragma once

#include "FontImage.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Strict readers of the containers, our own, for the tests and the fuzz
// target: each refuses anything its format does not allow (wrong counts,
// boxes outside the font's box, offsets outside the bitmap, a malformed
// Unicode table) and gives back the glyphs it read.

struct ReadGlyph {
  long Encoding = -1;  // BDF: the ENCODING; GFX: the code or character; PSF: the glyph's place
  std::string Name;    // BDF: STARTCHAR's name
  int Advance = 0;
  // The box: its size, and its top-left corner relative to the origin on the
  // baseline, y growing downwards (so a glyph above the baseline has Top < 0).
  int Width = 0, Height = 0, Left = 0, Top = 0;
  std::vector<std::uint8_t> Pixels;  // Width x Height, 1 = ink
  std::vector<char32_t> Characters;  // PSF: the Unicode table's entry
};

struct ReadFont {
  std::vector<ReadGlyph> Glyphs;
  int Ascent = 0, Descent = 0;           // BDF
  int BoxWidth = 0, BoxHeight = 0, BoxLeft = 0, BoxBottom = 0;  // BDF's FONTBOUNDINGBOX
  int CellWidth = 0, CellHeight = 0;     // PSF
  int First = 0, Last = 0, LineAdvance = 0;  // GFX
  std::map<std::string, std::string> Properties;  // BDF, string values unquoted
};

[[nodiscard]] bool ReadBdfStrictly(std::string_view text, ReadFont& font, std::string& error);
[[nodiscard]] bool ReadPsfStrictly(std::string_view bytes, ReadFont& font, std::string& error);
[[nodiscard]] bool ReadGfxStrictly(std::string_view text, ReadFont& font, std::string& error);

// A glyph drawn back into a cell of the image's size with the origin at
// (originColumn, baseline); false when it would fall outside the cell.
[[nodiscard]] bool DrawIntoCell(const ReadGlyph& glyph, int cellWidth, int cellHeight, int baseline,
                                std::uint8_t* cell, int originColumn = 0);
