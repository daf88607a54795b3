// SPDX-License-Identifier: MIT
#pragma once

#include "CNames.h"
#include "FontContainer.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A C source of an LVGL font in its text format (lv_font_fmt_txt), for LVGL
// 8.3 and 9.x, the differences behind LVGL_VERSION_MAJOR: each glyph cropped
// to its ink, rows run together most significant bit first; a descriptor per
// glyph (advance in 1/16 pixel, box, offsets of its bottom-left corner from
// the origin); character maps of runs and of scattered characters, ascending;
// the line's height and the baseline above its bottom. No kerning.
//
// The glyphs are the image's characters (CharacterGlyphs): a set's own, or the
// Unicode characters of a code page's codes, of those `codes` chooses. `name`
// must be a C identifier; it names the lv_font_t and prefixes the file's other
// names. The pixels are of the image's depth, 1, 2, 4 or 8 bits; at 2 and 4
// they may be compressed as LVGL's converter does (LvglCompresses).

enum class LvglBitmaps : std::uint8_t {
  Plain,       // LV_FONT_FMT_TXT_PLAIN: the pixels as they are
  Compressed,  // LV_FONT_FMT_TXT_COMPRESSED: rows XORed with the one above, then run-length coded
};

// The identifiers the source declares from the font's name and those of
// LVGL's and C's it uses.
inline constexpr CNameForm LvglForms[] = {{"", ""},      {"", "_bitmaps"}, {"", "_glyphs"}, {"", "_lists"},
                                          {"", "_cmaps"}, {"", "_cache"},   {"", "_dsc"}};
inline constexpr std::string_view LvglUses[] = {
    "lv_font_t", "lv_font_fmt_txt_dsc_t", "lv_font_fmt_txt_glyph_dsc_t", "lv_font_fmt_txt_cmap_t",
    "lv_font_fmt_txt_glyph_cache_t", "lv_font_get_glyph_dsc_fmt_txt", "lv_font_get_bitmap_fmt_txt",
    "LV_ATTRIBUTE_LARGE_CONST", "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY", "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY",
    "LV_FONT_FMT_TXT_PLAIN", "LV_FONT_FMT_TXT_COMPRESSED", "LV_USE_FONT_COMPRESSED", "LV_FONT_SUBPX_NONE", "LV_FONT_KERNING_NONE", "LV_FONT_DECLARE",
    "LV_LVGL_H_INCLUDE_SIMPLE", "LVGL_VERSION_MAJOR", "LVGL_VERSION_MINOR", "LV_USE_USER_DATA", "NULL",
    "uint8_t", "uint16_t"};
inline constexpr CFileNames LvglFileNames{LvglForms, LvglUses};

[[nodiscard]] ContainerOutcome EncodeLvgl(const FontImage& image, const FaceDescription& face, const std::string& name,
                                          const CodeSet& codes = CodeSet().set(),
                                          LvglBitmaps bitmaps = LvglBitmaps::Plain);

// LVGL 9 decompresses 2 and 4 bits a pixel only (and 3, which no capture has).
[[nodiscard]] constexpr bool LvglCompresses(int depth) { return depth == 2 || depth == 4; }

// The fields that limit what a font may hold, in LVGL's default build.
inline constexpr std::size_t LvglMaxBitmapBytes = std::size_t{1} << 20;  // 20-bit bitmap_index
inline constexpr int LvglMaxAdvance = 4095 / 16;                          // 12-bit adv_w in 1/16 pixel
inline constexpr int LvglMaxGlyphIds = 65536;                             // 16-bit glyph_id_start
inline constexpr int LvglMaxCharacterMaps = 511;                          // 9-bit cmap_num
