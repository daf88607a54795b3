// SPDX-License-Identifier: MIT
#pragma once

#include "FontContainer.h"

// PC Screen Font, the Linux console's: every glyph's whole cell, rows padded
// to whole bytes, most significant bit leftmost, with a Unicode table of each
// glyph's character: a set's own, in the set's order, or the code page's
// (see ContainerCodePoints).

enum class PsfVersion {
  Psf1,  // 256 or 512 glyphs 8 pixels wide, at most 255 rows; UCS-2 table
  Psf2,  // any cell and number of glyphs; UTF-8 table
};

// Refuses what PSF1 cannot hold: a cell not 8 wide or taller than 255 rows,
// more than 512 glyphs, a set's character past U+FFFD. An image cropped to
// its ink is refused by both.
// Warns of a font the console's loader refuses: setfont (kbd) reads at most
// SetfontMaxFileSize bytes of a font file and loads glyphs of at most
// SetfontMaxCellSide pixels either way, and the kernel at most 512 glyphs.
[[nodiscard]] ContainerOutcome EncodePsf(const FontImage& image, const FaceDescription& face, PsfVersion version);

inline constexpr std::size_t SetfontMaxFileSize = 65536;
inline constexpr int SetfontMaxCellSide = 32;

inline constexpr std::uint8_t Psf1Magic[2] = {0x36, 0x04};
inline constexpr std::uint8_t Psf1Has512 = 0x01;
inline constexpr std::uint8_t Psf1HasTable = 0x02;
inline constexpr int Psf1MaxGlyphs = 512;
inline constexpr std::uint32_t Psf2Magic = 0x864AB572;
inline constexpr std::uint32_t Psf2HasTable = 0x01;
inline constexpr std::uint32_t Psf2HeaderSize = 32;
