// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

// The process-wide FreeType library and its open faces, shared by the
// catalogue and the renderers, and the line metrics read from a face.
// Internal to the graphics layer. Faces are shared between canvases, so the
// layer is used from one thread at a time.

// FreeType, set up on first use; throws EFontError if it cannot start.
[[nodiscard]] FT_Library FreeTypeLibrary();
// False once FreeType has been shut down at process exit, together with every
// face and size still open.
[[nodiscard]] bool FreeTypeAlive();

// One open face per file and index for the life of the process; null when the
// file does not load.
[[nodiscard]] FT_Face CachedFace(const std::string& file, int index);

// A 26.6 fixed-point value to whole pixels, halves up.
[[nodiscard]] constexpr int RoundPixels(FT_Pos value26d6) { return static_cast<int>((value26d6 + 32) >> 6); }

// The face's design units per em, from head where FreeType has none (bitmap-only sfnt faces).
[[nodiscard]] int UnitsPerEm(FT_Face face);
// The OS/2 table, or null when the face has none.
[[nodiscard]] const TT_OS2* Os2Table(FT_Face face);

struct FaceLineMetrics {
  int Ascent = 0;
  int Descent = 0;
};

// What the platform reports for a scalable face at an em size: the OS/2 win
// metrics scaled and rounded, or hhea's where the face has no OS/2 table.
[[nodiscard]] FaceLineMetrics ScalableLineMetrics(FT_Face face, int emPixels);
// A bitmap strike's own ascent and descent.
[[nodiscard]] FaceLineMetrics StrikeLineMetrics(FT_Face face, int strike);
