// SPDX-License-Identifier: MIT
#pragma once

#include "ContainerFonts.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <utility>
#include <vector>

// The fonts the formats of embedded libraries (LVGL, u8g2, u8x8) are proven
// on: a proportional face, a monospace one, a Terminus strike, and a set of
// Cyrillic characters with the ASCII ones.

struct EmbeddedFontCase {
  const char* Name;
  ContainerFontCase Font;
  bool CyrillicSet = false;  // the characters of Font's code page that are ASCII or Cyrillic, as a set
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

// The image of a set of characters: those glyphs of a code page's image whose
// characters `keep` holds, in the order of their characters.
template <class Keep>
[[nodiscard]] FontImage SetOfCharacters(const FontImage& image, const CodePage& codePage, Keep keep) {
  const std::array<char32_t, GlyphCount> points = ContainerCodePoints(codePage);
  std::vector<std::pair<char32_t, int>> chosen;
  for (int code = 0; code < image.Codes; ++code)
    if (points[static_cast<std::size_t>(code)] != NoCodePoint && keep(points[static_cast<std::size_t>(code)]))
      chosen.emplace_back(points[static_cast<std::size_t>(code)], code);
  std::sort(chosen.begin(), chosen.end());
  FontImage set = image;
  set.Codes = static_cast<int>(chosen.size());
  set.Pixels.clear();
  set.Metrics.clear();
  set.CodePoints.clear();
  for (const auto& [cp, code] : chosen) {
    set.Pixels.insert(set.Pixels.end(), image.Glyph(code), image.Glyph(code) + image.GlyphBytes());
    set.Metrics.push_back(image.Metrics[static_cast<std::size_t>(code)]);
    set.CodePoints.push_back(cp);
  }
  return set;
}

// Captures the case; an empty image when the capture failed.
[[nodiscard]] inline ContainerFont CaptureEmbeddedFont(const EmbeddedFontCase& c) {
  ContainerFont font = CaptureContainerFont(c.Font);
  if (c.CyrillicSet && font.Image.Codes > 0)
    font.Image = SetOfCharacters(font.Image, font.Face.Encoding, [](char32_t cp) {
      return (cp >= 0x20 && cp < 0x7F) || (cp >= 0x400 && cp < 0x500);
    });
  return font;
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
