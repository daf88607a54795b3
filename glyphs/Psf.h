// SPDX-License-Identifier: MIT
#pragma once

#include "FontContainer.h"

// PC Screen Font, the Linux console's: every code's whole cell, rows padded to
// whole bytes, most significant bit leftmost, with a Unicode table from the
// code page (see ContainerCodePoints).

enum class PsfVersion {
  Psf1,  // 256 glyphs 8 pixels wide, at most 255 rows; UCS-2 table
  Psf2,  // any cell; UTF-8 table
};

// Refuses a cell PSF1 cannot hold (not 8 wide, or taller than 255 rows).
// Warns of a font the console's loader refuses: setfont (kbd) reads at most
// SetfontMaxFileSize bytes of a font file and loads glyphs of at most
// SetfontMaxCellSide pixels either way.
[[nodiscard]] ContainerOutcome EncodePsf(const FontImage& image, const FaceDescription& face, PsfVersion version);

inline constexpr std::size_t SetfontMaxFileSize = 65536;
inline constexpr int SetfontMaxCellSide = 32;

inline constexpr std::uint8_t Psf1Magic[2] = {0x36, 0x04};
inline constexpr std::uint8_t Psf1HasTable = 0x02;
inline constexpr std::uint32_t Psf2Magic = 0x864AB572;
inline constexpr std::uint32_t Psf2HasTable = 0x01;
inline constexpr std::uint32_t Psf2HeaderSize = 32;
