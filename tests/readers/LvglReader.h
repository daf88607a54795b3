// SPDX-License-Identifier: MIT
#pragma once

#include "StrictReaders.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A strict reader of our LVGL fonts, written from the published definition of
// LVGL's text format (lv_font_fmt_txt): it reads the arrays and records of
// the C source, refuses any value its field cannot hold, any map or list out
// of order and any bitmap byte that no glyph or two glyphs use, and looks a
// character up and unpacks its bitmap the way LVGL's renderer does. A
// compressed bitmap is read by the published definition of the code: rows
// XORed with the one above, then run-length coded.

struct LvglDescriptor {
  long BitmapIndex = 0, Advance = 0, Width = 0, Height = 0, Left = 0, Bottom = 0;  // adv_w is in 1/16 pixel
};

struct LvglCharacterMap {
  long RangeStart = 0, RangeLength = 0, GlyphIdStart = 0;
  bool Sparse = false;
  std::vector<long> List;  // a sparse map's characters less RangeStart
};

struct LvglFont {
  int LineHeight = 0;
  int BaseLine = 0;  // above the line's bottom
  int Bpp = 0;
  bool Compressed = false;  // LV_FONT_FMT_TXT_COMPRESSED
  std::vector<std::uint8_t> Bitmap;
  // Each glyph's pixels, one a byte, as the decompressor gives them back;
  // by glyph id, empty for a blank glyph or a font not compressed.
  std::vector<std::vector<std::uint8_t>> Decompressed;
  std::vector<LvglDescriptor> Glyphs;  // by glyph id, 0 reserved
  std::vector<LvglCharacterMap> Maps;
};

// `name` is the lv_font_t's, which prefixes the file's other names.
[[nodiscard]] bool ReadLvglStrictly(std::string_view source, const std::string& name, LvglFont& font,
                                    std::string& error);

// LVGL 9 takes a character for a map when it lies in the map's range; LVGL
// 8.3 takes the one just past the range too.
enum class LvglVersion { V8, V9 };

// The glyph id LVGL finds for a character, 0 for none. In 8.3 it may be one
// past the descriptors, which the caller must treat as a fault.
[[nodiscard]] long LvglGlyphId(const LvglFont& font, char32_t letter, LvglVersion version);

// The glyph LVGL draws for the character: its box from the origin on the
// baseline (y down), its advance as LVGL rounds it, its pixels of Bpp bits.
// False when LVGL finds none, or a descriptor that is not there.
[[nodiscard]] bool LvglGlyph(const LvglFont& font, char32_t letter, LvglVersion version, ReadGlyph& glyph);
