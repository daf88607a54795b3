// SPDX-License-Identifier: MIT
#pragma once

#include "CodePage.h"
#include "FontImage.h"
#include "Options.h"

#include <ostream>

// Each chosen glyph as a label line ("0x41 'A'"), then one line per row with
// '#' for ink and '.' for background, then an empty line. Grey shows in four
// levels: '.' for background, ':', '+' and '#' for ink up to a third, two
// thirds and all of the top value. An image of a set of characters shows
// every glyph, labelled by its code point ("U+0416 'Ж'"); the codes and the
// code page are for the 256 codes.
void WriteTextArt(std::ostream& out, const FontImage& image, const CodeSet& codes,
                  const CodePage& codePage);
