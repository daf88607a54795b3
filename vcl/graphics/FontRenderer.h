// SPDX-License-Identifier: MIT
#pragma once

#include "CodePage.h"
#include "FreeType.h"
#include "GlyphInk.h"
#include "Graphics.h"
#include "ResolvedFace.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class FontFace;

// The rasteriser behind TCanvas: one font at a time, its 256 byte codes
// mapped through a code page and any Unicode character asked for, each
// rendered once, mono and hinted for it, or, for a font of fqAntialiased,
// anti-aliased with light hinting. Internal to the graphics layer.

struct RenderedGlyph {
  int Advance = 0;  // hinted, whole pixels
  int Left = 0;     // from the pen to the bitmap's first column
  int Top = 0;      // from the baseline up to the bitmap's first row
  // Where the glyph has ink: any coverage at all when anti-aliased.
  InkBits Ink;
  // Anti-aliased: each pixel's coverage, Ink.Width x Ink.Rows bytes
  // row-major, 0 none and 255 full ink. Empty for solid ink.
  std::vector<std::uint8_t> Coverage;
};

// A horizontal stroke across the text, in rows from the top of the line.
struct TextStroke {
  int Top = 0;
  int Thickness = 1;
};

class FontRenderer {
public:
  FontRenderer() = default;
  ~FontRenderer();
  FontRenderer(const FontRenderer&) = delete;
  FontRenderer& operator=(const FontRenderer&) = delete;

  // Takes the font for what follows, drawn in `given` when that is set and else
  // in the face the font resolves to. The face is resolved and opened again only
  // when the face, name, height, bold or italic changed; a new code page only
  // maps the bytes again. Throws EFontError when no face loads.
  void Use(const TFont& font, const std::shared_ptr<FontFace>& given, const CodePage& codePage);
  // The same for characters alone, which need no code page: the bytes are
  // mapped when a code page is next given, so a capture of characters never
  // builds one.
  void Use(const TFont& font, const std::shared_ptr<FontFace>& given);

  // The glyph of one byte, rendered once per font and kept for the next call.
  [[nodiscard]] const RenderedGlyph& Glyph(std::uint8_t byte);
  // The glyph of one Unicode character, rendered once per font; the face's
  // missing glyph where the face lacks it, as for a byte.
  [[nodiscard]] const RenderedGlyph& CharacterGlyph(char32_t character);
  // Whether every character's glyph is kept for the next call (the default),
  // or only the last one asked for, so that a pass that measures and draws
  // each character once holds one glyph at a time.
  void KeepCharacters(bool keep);
  // Whether the face maps the character: through its Unicode map, or where it
  // has only a symbol map, through that map as the character or, for a
  // character up to U+00FF, as U+F000 plus it (where symbol faces put their
  // pictures).
  [[nodiscard]] bool HasCharacter(char32_t character);
  // Every character the face maps, ascending: the Unicode map's codes, or the
  // symbol map's where the face has no Unicode map.
  [[nodiscard]] std::vector<char32_t> Characters();

  [[nodiscard]] int Ascent() const { return metrics_.Ascent; }
  [[nodiscard]] int LineHeight() const { return metrics_.Ascent + metrics_.Descent; }
  [[nodiscard]] TextStroke Underline() const { return underline_; }
  [[nodiscard]] TextStroke StrikeOut() const { return strikeOut_; }
  [[nodiscard]] const ResolvedFace& Face() const { return resolved_; }

private:
  void Open(const TFont& font, const std::shared_ptr<FontFace>& given);
  void MapBytes(const CodePage& codePage);
  [[nodiscard]] FT_UInt CharacterIndex(char32_t character);
  void Render(FT_UInt index, RenderedGlyph& glyph);

  bool opened_ = false;
  bool mapped_ = false;  // glyphIndex_ holds codePage_'s bytes
  TFont font_;
  CodePage codePage_;
  ResolvedFace resolved_;
  std::shared_ptr<FontFace> given_;  // keeps a given face open while size_ lives on it
  FT_Face face_ = nullptr;
  FT_Size size_ = nullptr;
  FaceLineMetrics metrics_;
  TextStroke underline_;
  TextStroke strikeOut_;
  FT_CharMap unicodeMap_ = nullptr;
  FT_CharMap symbolMap_ = nullptr;
  std::array<FT_UInt, 256> glyphIndex_{};
  std::array<RenderedGlyph, 256> glyphs_;
  std::bitset<256> rendered_;
  std::unordered_map<char32_t, RenderedGlyph> characters_;
  bool keepCharacters_ = true;
  bool haveLast_ = false;  // without keeping: last_ holds lastCharacter_'s glyph
  char32_t lastCharacter_ = 0;
  RenderedGlyph last_;
};
