// SPDX-License-Identifier: MIT
#pragma once

#include "FontContainer.h"

#include <cstddef>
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
// names.

[[nodiscard]] ContainerOutcome EncodeLvgl(const FontImage& image, const FaceDescription& face, const std::string& name,
                                          const CodeSet& codes = CodeSet().set());

// The fields that limit what a font may hold, in LVGL's default build.
inline constexpr std::size_t LvglMaxBitmapBytes = std::size_t{1} << 20;  // 20-bit bitmap_index
inline constexpr int LvglMaxAdvance = 4095 / 16;                          // 12-bit adv_w in 1/16 pixel
inline constexpr int LvglMaxGlyphIds = 65536;                             // 16-bit glyph_id_start
inline constexpr int LvglMaxCharacterMaps = 511;                          // 9-bit cmap_num
