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
