// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <vector>

// The face a font is drawn in: its file, its names, the size chosen for it
// and the styles that are made up because the face lacks them.
struct ResolvedFace {
  std::string File;
  int Index = 0;
  std::string Family;
  std::string StyleName;
  std::string FullName;  // "DejaVu Sans Condensed Bold"; empty when the face names none
  int PixelSize = 0;  // em size in pixels that will be rendered
  bool SyntheticBold = false;
  bool SyntheticOblique = false;
  // The bitmap strike drawn (FreeType's index); -1 for an outline face.
  int StrikeIndex = -1;
  // The synthetic oblique's matrix as fontconfig gives it: xx, xy, yx, yy.
  std::array<double, 4> Transform{1, 0, 0, 1};
  // A bitmap face's strikes as em sizes in whole pixels, ascending, each
  // once; empty for an outline face, which draws any size.
  std::vector<int> StrikePixelSizes;
  // The face's own notice, UTF-8, as most font licences want a derived font
  // to keep it: an sfnt face's name records 0 (copyright) and 13 (licence
  // description), a BDF or PCF face's COPYRIGHT and NOTICE properties. Empty
  // where the face has none.
  std::string Copyright;
  std::string License;
};
