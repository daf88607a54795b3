// SPDX-License-Identifier: MIT
#pragma once

#include "ResolvedFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

// Fills the Copyright and License of `resolved` from an open face. From an
// sfnt name table, each record is taken, in this order of preference, from
// Windows in US English, Windows in another English, Macintosh Roman in
// English, the Unicode platform, then Windows in any language; each is
// decoded to UTF-8 (UTF-16 with broken surrogates as U+FFFD, Mac Roman by its
// table). A BDF or PCF face gives its COPYRIGHT and NOTICE properties, read as
// UTF-8 or, where they are not, as Latin-1.
void ReadFaceNotice(FT_Face face, ResolvedFace& resolved);
