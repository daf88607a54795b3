// SPDX-License-Identifier: MIT
#pragma once

#include "Capture.h"
#include "FontContainer.h"
#include "FontImage.h"
#include "TestFonts.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The faces the container tests prove each format on, captured as tarnby-dump
// captures them, with the description its writers get.

struct ContainerFontCase {
  const char* Name;
  const char* Family;
  int PointSize;
  TFontStyles Style;
  TFontCharset Charset;
  const char* Encoding;  // an iconv name in place of the charset, or null
  friend std::ostream& operator<<(std::ostream& out, const ContainerFontCase& c) { return out << c.Name; }
};

inline const std::vector<ContainerFontCase>& ContainerFontCases() {
  static const std::vector<ContainerFontCase> cases{
      {"DejaVuSansMono", "DejaVu Sans Mono", 10, {}, DEFAULT_CHARSET, nullptr},
      {"LiberationSerif", "Liberation Serif", 14, {}, DEFAULT_CHARSET, nullptr},
      {"DejaVuSansBold", "DejaVu Sans", 12, TFontStyles{fsBold}, DEFAULT_CHARSET, nullptr},
      {"LiberationSerifItalic", "Liberation Serif", 12, TFontStyles{fsItalic}, DEFAULT_CHARSET, nullptr},
      {"DejaVuSansCyrillic", "DejaVu Sans", 10, {}, RUSSIAN_CHARSET, nullptr},
      {"TerminusStrikeOem", "Terminus", 6, {}, OEM_CHARSET, nullptr},
      {"TerminusKoi8r", "Terminus", 6, {}, DEFAULT_CHARSET, "KOI8-R"},
  };
  return cases;
}

struct ContainerFont {
  FontImage Image;
  FaceDescription Face;
};

// Captures the case; an empty image when the capture failed.
[[nodiscard]] inline ContainerFont CaptureContainerFont(const ContainerFontCase& c) {
  TFont font = MakeFont(c.Family, 0, c.Style, c.Charset);
  font.SetSize(c.PointSize);
  std::optional<CodePage> encoding;
  std::string reason;
  if (c.Encoding != nullptr) encoding = CodePage::Named(c.Encoding, reason);
  const CaptureOutcome outcome = encoding ? CaptureGlyphs(font, *encoding) : CaptureGlyphs(font);
  ContainerFont captured;
  if (outcome.Status == CaptureStatus::Captured) {
    captured.Image = SnapshotGlyphs();
    captured.Face = DescribeFace(outcome.Face, c.PointSize, encoding ? *encoding : CodePage(c.Charset),
                                 c.Encoding != nullptr ? c.Encoding : "script");
  }
  ClearGlyphs();
  return captured;
}

// The set the readers' proofs take: Latin with its accents, Greek, Cyrillic,
// arrows and box drawing.
[[nodiscard]] inline std::vector<char32_t> ProofSet() {
  std::vector<char32_t> set;
  const auto range = [&](char32_t first, char32_t last) {
    for (char32_t c = first; c <= last; ++c) set.push_back(c);
  };
  range(0x20, 0x7E);
  range(0xA0, 0xFF);
  range(0x0391, 0x03A1);
  range(0x03A3, 0x03CE);
  range(0x0400, 0x045F);
  range(0x2190, 0x2199);
  range(0x2500, 0x257F);
  return set;
}

// A set of characters captured as tarnby-dump captures it for a format that
// crops (`cropped`) or one that needs whole cells; an empty set is every
// character the face maps. An empty image when the capture failed.
[[nodiscard]] inline ContainerFont CaptureSetFont(const char* family, int points, TFontStyles style,
                                                  std::vector<char32_t> set, bool cropped,
                                                  CellRule rule = CellRule::AtLeastEm) {
  TFont font = MakeFont(family, 0, style);
  font.SetSize(points);
  if (set.empty()) set = ListFaceCharacters(font).Characters;
  CaptureRequest request;
  request.Characters = std::move(set);
  request.Cropped = cropped;
  request.Rule = rule;
  ContainerFont captured;
  const CaptureOutcome outcome = CaptureImage(font, request, captured.Image);
  if (outcome.Status != CaptureStatus::Captured) return {};
  captured.Face = DescribeFace(outcome.Face, points, CodePage(), "western");
  return captured;
}
