// SPDX-License-Identifier: MIT
#pragma once

#include "FontCatalog.h"
#include "Graphics.h"

#include <algorithm>
#include <string>
#include <vector>

// The face files the setup installs, for tests that open one by its path.
inline constexpr char DejaVuSansFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr char DejaVuSansBoldFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr char DejaVuSerifItalicFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf";
// The one face of DejaVu Sans Light, so bold and italic are made up from it.
inline constexpr char DejaVuSansExtraLightFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf";
inline constexpr char LiberationMonoFile[] = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";
inline constexpr char TerminusFile[] = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";
inline constexpr char TerminusBoldFile[] = "/usr/share/fonts/opentype/terminus/terminus-bold.otb";
// Tests that need it skip where it is missing (package fonts-noto-color-emoji).
inline constexpr char NotoColorEmojiFile[] = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// A font choice by name and pixel height, as most tests state one.
[[nodiscard]] inline TFont MakeFont(std::string name, int height, TFontStyles style = {},
                                    TFontCharset charset = DEFAULT_CHARSET) {
  TFont font;
  font.Name = std::move(name);
  font.Height = height;
  font.Style = style;
  font.Charset = charset;
  return font;
}

// The same by point size, as the font dialog and the command line state one.
[[nodiscard]] inline TFont MakeFontInPoints(std::string name, int points, TFontStyles style = {},
                                            TFontCharset charset = DEFAULT_CHARSET) {
  TFont font = MakeFont(std::move(name), 0, style, charset);
  font.SetSize(points);
  return font;
}

// The entry of that family among the catalogue's, or null.
[[nodiscard]] inline const FontFamilyInfo* FindFamily(const std::vector<FontFamilyInfo>& families,
                                                      const std::string& name) {
  const auto it =
      std::find_if(families.begin(), families.end(), [&](const FontFamilyInfo& f) { return f.Family == name; });
  return it == families.end() ? nullptr : &*it;
}
