// SPDX-License-Identifier: MIT
#pragma once

#include "Graphics.h"
#include "ResolvedFace.h"

#include <string>
#include <vector>

// Which faces are installed, as fontconfig sees them, and which face file a
// TFont resolves to. The same catalogue feeds the font dialog, the command line
// and the renderer, so what is offered is what can be drawn.

struct FontFamilyInfo {
  std::string Family;
  bool Scalable = true;
  // Bitmap strikes, as em sizes in pixels, ascending; empty for scalable faces.
  std::vector<int> StrikePixelSizes;
  // The charsets whose code page the family covers; DEFAULT_CHARSET always.
  std::vector<TFontCharset> Charsets;
};

class FontCatalog {
public:
  // Installed families that have a face with outlines or strikes, sorted by
  // name, each once. Made from fontconfig's cache without opening a face file,
  // so a face damaged since fontconfig read it is listed, and found out when
  // it is drawn.
  [[nodiscard]] static std::vector<FontFamilyInfo> Families();
  // Whether Families lists a family of exactly this name (case-insensitive),
  // found without building the list.
  [[nodiscard]] static bool IsInstalled(const std::string& family);
  // Up to `count` installed family names nearest to `name`, best first.
  [[nodiscard]] static std::vector<std::string> ClosestNames(const std::string& name, std::size_t count);
  // The face file fontconfig matches for the font, with its substitutions.
  // Throws EFontError when nothing usable matches.
  [[nodiscard]] static ResolvedFace Resolve(const TFont& font);
  // Makes a face file known by its family name for the rest of the process and
  // returns that name; Resolve then takes that file for the family, ahead of
  // any installed face of the same name, and draws it upright without loading
  // fontconfig's configuration. Throws EFontError when the file holds no
  // renderable face.
  [[nodiscard]] static std::string AddFontFile(const std::string& path);
};
