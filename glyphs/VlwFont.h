// SPDX-License-Identifier: MIT
#pragma once

#include "FontContainer.h"

#include <cstddef>
#include <cstdint>

// A smooth font of TFT_eSPI, the .vlw file of Processing's createFont, as
// TFT_eSPI's loadFont and Processing's loadFont read it. All numbers are
// big-endian 32-bit:
//   the header: the glyph count, the version 11, the font size (the em in
//   pixels), 0, the ascent and the descent;
//   a record of seven numbers for each glyph: its code point, height, width,
//   advance, dY (from the baseline up to the bitmap's top row), dX (from the
//   cursor to the bitmap's left column) and 0;
//   the bitmaps, glyph after glyph, each width x height bytes of 8-bit alpha
//   (0 background, 255 full ink), row by row, cropped to the glyph's ink;
//   then Processing's trailer: the font's name and PostScript name, each a
//   16-bit length and modified UTF-8, and a byte that says it is smooth.
//
// The ascent is the highest ink of the glyphs held above the baseline and the
// descent the lowest below it, so TFT_eSPI's line (ascent + descent) holds
// every glyph and is no taller than they reach. The glyphs are the image's characters
// (CharacterGlyphs) that `codes` chooses, ascending, as Processing's lookup
// needs. Pixels of fewer than 8 bits are widened to 0..255 (one bit gives 0
// and 255); a glyph without ink is one clear pixel, as Processing writes it.
// The file has no place for the face's notice.
//
// Refused, naming the field, where TFT_eSPI's loader would cut a value: a
// character past U+FFFF (16-bit code points), a box wider or taller than 255
// or an advance outside 0..255 (8 bits), a dX outside -128..127 (signed 8
// bits), a dY outside signed 16 bits.

[[nodiscard]] ContainerOutcome EncodeVlw(const FontImage& image, const FaceDescription& face,
                                         const CodeSet& codes = CodeSet().set());

inline constexpr std::uint32_t VlwVersion = 11;
inline constexpr std::size_t VlwHeaderBytes = 24;
inline constexpr std::size_t VlwRecordBytes = 28;
inline constexpr char32_t VlwLastCharacter = 0xFFFF;
