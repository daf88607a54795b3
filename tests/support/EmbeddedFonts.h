// SPDX-License-Identifier: MIT
#pragma once

#include "ContainerFonts.h"

#include <ostream>
#include <vector>

// The fonts the formats of embedded libraries (LVGL, u8g2, u8x8) are proven
// on: a proportional face, a monospace one, a Terminus strike, and a set of
// Cyrillic characters with the ASCII ones.

struct EmbeddedFontCase {
  const char* Name;
  ContainerFontCase Font;
  bool CyrillicSet = false;  // Font drawn for a set of characters (below) rather than its code page
  friend std::ostream& operator<<(std::ostream& out, const EmbeddedFontCase& c) { return out << c.Name; }
};

inline const std::vector<EmbeddedFontCase>& EmbeddedFontCases() {
  static const std::vector<EmbeddedFontCase> cases{
      {"ProportionalLiberationSerif", {"LiberationSerif", "Liberation Serif", 14, {}, DEFAULT_CHARSET, nullptr}},
      {"MonospaceDejaVuSansMono", {"DejaVuSansMono", "DejaVu Sans Mono", 10, {}, DEFAULT_CHARSET, nullptr}},
      {"TerminusStrike", {"TerminusStrikeOem", "Terminus", 6, {}, OEM_CHARSET, nullptr}},
      {"CyrillicSet", {"DejaVuSansCyrillic", "DejaVu Sans", 10, {}, RUSSIAN_CHARSET, nullptr}, true},
  };
  return cases;
}

// Captures the case at `depth` bits a pixel; an empty image when the capture
// failed. The set is the printable ASCII characters and the Cyrillic block,
// of which the face has those it has.
[[nodiscard]] inline ContainerFont CaptureEmbeddedFont(const EmbeddedFontCase& c, int depth = 1) {
  if (!c.CyrillicSet && depth == 1) return CaptureContainerFont(c.Font);
  CaptureRequest request;
  if (c.CyrillicSet) {
    std::vector<char32_t> characters;
    for (char32_t cp = 0x20; cp < 0x7F; ++cp) characters.push_back(cp);
    for (char32_t cp = 0x400; cp < 0x500; ++cp) characters.push_back(cp);
    request.Characters = characters;
  }
  request.Depth = depth;
  TFont font = MakeFont(c.Font.Family, 0, c.Font.Style, c.Font.Charset);
  font.SetSize(c.Font.PointSize);
  ContainerFont captured;
  const CaptureOutcome outcome = CaptureImage(font, request, captured.Image);
  if (outcome.Status == CaptureStatus::Captured)
    captured.Face = DescribeFace(outcome.Face, c.Font.PointSize, CodePage(c.Font.Charset),
                                 c.CyrillicSet ? "set" : "script");
  return captured;
}

// A hand-made set of the characters: glyph g a bar 1 + g % W pixels wide on row 2, above
// the baseline, and a pixel narrower than its advance.
[[nodiscard]] inline FontImage BarSet(const std::vector<char32_t>& characters, int cellWidth = 8, int cellHeight = 8) {
  FontImage image;
  image.CellWidth = cellWidth;
  image.CellHeight = cellHeight;
  image.Baseline = cellHeight - 2;
  image.Codes = static_cast<int>(characters.size());
  image.CodePoints = characters;
  image.Pixels.assign(characters.size() * image.GlyphBytes(), 0);
  for (int g = 0; g < image.Codes; ++g) {
    const int width = 1 + g % cellWidth;
    for (int x = 0; x < width; ++x) image.Glyph(g)[2 * cellWidth + x] = 1;
    image.Metrics.push_back({width + 1, {0, 2, width, 1}});
  }
  return image;
}

[[nodiscard]] inline std::vector<char32_t> CharacterRun(char32_t first, char32_t last) {
  std::vector<char32_t> run;
  for (char32_t cp = first; cp <= last; ++cp) run.push_back(cp);
  return run;
}

[[nodiscard]] inline FaceDescription BarFace() {
  FaceDescription face;
  face.Family = "Bars";
  face.EncodingName = "set";
  return face;
}
