// SPDX-License-Identifier: MIT
#pragma once

#include "CodePage.h"
#include "FontContainer.h"
#include "FontImage.h"
#include "Glyphs.h"
#include "Graphics.h"
#include "Layout.h"
#include "ResolvedFace.h"

#include <string>

// A captured table and the choice behind it, as every output format takes it:
// each format reads what it needs, and the table of formats says which of the
// choices it takes. A set of characters and the bits per pixel travel with the
// image (FontImage::CodePoints and Depth).

struct FormatInput {
  const FontImage& Image;
  ResolvedFace Face{};         // the face the table was drawn in
  int PointSize = 0;           // as chosen; 0 when the size was chosen in pixels
  TFontStyles Style{};         // as chosen: bold, italic and the effects
  CodePage Encoding{};         // what each code names
  std::string EncodingName{};  // as chosen: the script's key or the code page's name
  FontLayout Layout = FontLayout::Strips;
  bool Widths = false;              // the C array also gives each code's advance
  std::string ArrayName{};          // empty: DefaultArrayName of the face and cell
  CodeSet Codes = CodeSet().set();  // the codes chosen; a GFX font runs from the lowest to the highest
  bool Compress = false;            // the bitmaps compressed, for a format that takes it

  // The face and choice as the containers name them.
  [[nodiscard]] FaceDescription Description() const;
  // ArrayName, or the default for the face and the cell.
  [[nodiscard]] std::string Name() const;
};
