// SPDX-License-Identifier: MIT
#pragma once

#include "CNames.h"
#include "FontContainer.h"

#include <cstddef>
#include <string>

// A C header holding a font in u8g2's format, one byte array: a 23-byte
// header (glyph count, bounding-box mode, the bit widths of the runs and of
// each glyph's fields, the font's box, ascents and descents, where 'A', 'a'
// and the characters from U+0100 start), then a record per glyph, its box,
// offsets and advance and its pixels as runs of background and ink in a bit
// stream, least significant bit first; the characters below U+0100 first,
// then a lookup table and the others. The run widths are chosen per font for
// the smallest array. On AVR the array goes into program memory.
//
// The glyphs are the image's characters (CharacterGlyphs; of a code page, the
// codes that `codes` chooses), each with its own box (bounding-box mode 0).
// `name` must be a C identifier.

// The identifiers the header declares from the font's name (the array and the
// include guard) and those it uses itself.
inline constexpr CNameForm U8g2GuardForm{"TARNBY_", "_H"};
inline constexpr CNameForm U8g2Forms[] = {{"", ""}, U8g2GuardForm};
inline constexpr std::string_view U8g2Uses[] = {"TARNBY_U8G2_SECTION", "U8G2_FONT_SECTION", "PROGMEM", "PGM_P",
                                                "PGM_VOID_P", "uint8_t"};
inline constexpr CFileNames U8g2FileNames{U8g2Forms, U8g2Uses};

[[nodiscard]] ContainerOutcome EncodeU8g2(const FontImage& image, const FaceDescription& face, const std::string& name,
                                          const CodeSet& codes = CodeSet().set());

inline constexpr std::size_t U8g2HeaderBytes = 23;
// A record's size is one byte.
inline constexpr std::size_t U8g2MaxRecordBytes = 255;
// u8g2's renderer holds a glyph's width and height in signed bytes: it draws
// nothing of a glyph wider than this, and a taller one wrongly.
inline constexpr int U8g2MaxGlyphSide = 127;
// Glyphs from U+0100 on per entry of the lookup table.
inline constexpr std::size_t U8g2GlyphsPerLookup = 100;
// Encodings are 16-bit.
inline constexpr char32_t U8g2LastCharacter = 0xFFFF;
