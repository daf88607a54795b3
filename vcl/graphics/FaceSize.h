// SPDX-License-Identifier: MIT
#pragma once

#include "Graphics.h"
#include "ResolvedFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

// What size a font is drawn at in an open face.

// The em in pixels that a font asks for: |Height|, the default size for 0,
// and never more than FreeType takes.
[[nodiscard]] int RequestedEm(const TFont& font);

// Fills the size fields of `resolved`: the em in pixels for an outline face
// (a positive Height asks for the cell, so the em whose line comes nearest),
// the nearest strike for a bitmap face, with the list of its strikes. False
// when the face has neither.
[[nodiscard]] bool ChooseFaceSize(FT_Face face, const TFont& font, ResolvedFace& resolved);
