// SPDX-License-Identifier: MIT
#pragma once

#include "CodePage.h"
#include "FontImage.h"
#include "Options.h"

#include <ostream>

// Each chosen glyph as a label line ("0x41 'A'"), then one line per row with
// '#' for ink and '.' for background, then an empty line.
void WriteTextArt(std::ostream& out, const FontImage& image, const CodeSet& codes,
                  const CodePage& codePage);
