// SPDX-License-Identifier: MIT
#pragma once

#include "FontContainer.h"
#include "FontImage.h"
#include "GlyphView.h"
#include "Layout.h"
#include "OutputFormats.h"

#include <string>

// What the export dialog chose, held by value. Each option keeps its value
// while a format that lacks it is chosen, so the C array's layout and width
// table are there again when it is chosen again; only what the format takes
// reaches the file.
struct ExportChoice {
  std::string Format{DefaultFormat().Name};  // as OutputFormats() names it
  FontLayout Layout = FontLayout::Strips;
  bool TightCell = false;
  bool WidthTable = false;
  std::string ArrayName;  // empty: the default for the face and the cell
  // A set of characters as tarnby-dump --chars takes it; empty for the 256
  // codes of the font's script.
  std::string Characters;
  // Bits per pixel, as --bpp takes them; one of PixelDepths.
  int Depth = 1;
};

// The format chosen; the default one for a name that is none of OutputFormats().
[[nodiscard]] const FormatSpec& ChosenFormat(const ExportChoice& choice);

// The bits per pixel the export is drawn and written in: the depth chosen
// where the format, and its layout if it takes one, hold it; otherwise the
// format's lowest, one bit for all that hold no grey.
[[nodiscard]] int ExportDepth(const ExportChoice& choice);
// Whether the format chosen, in the layout chosen, holds pixels of `depth` bits.
[[nodiscard]] bool ExportHoldsDepth(const ExportChoice& choice, int depth);

// Why --chars would refuse the characters chosen, in the words it uses, about
// "Characters" with the part at fault in double quotes; empty when it takes
// them, and for the 256 codes.
[[nodiscard]] std::string CharactersFault(const ExportChoice& choice);

// The file the chosen format makes of the table captured in `font`, or of a
// set of its characters: the bytes tarnby-dump writes for the same choice, or
// why the format cannot hold it.
[[nodiscard]] ContainerOutcome EncodeExport(const FontImage& image, const CapturedFont& font,
                                            const ExportChoice& choice);
