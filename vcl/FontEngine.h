#pragma once

#include "vcl/FontCatalog.h"
#include "vcl/FontFace.h"
#include "vcl/Graphics.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

// The rasteriser behind TCanvas, and the process-wide FreeType and fontconfig
// state it shares with the catalogue. Internal to the core. Faces are shared
// between canvases, so the layer is used from one thread at a time.

// FreeType, set up on first use; throws EFontError if it cannot start.
[[nodiscard]] FT_Library FreeTypeLibrary();
// False once FreeType has been shut down at process exit, together with every
// face and size still open.
[[nodiscard]] bool FreeTypeAlive();
// fontconfig's configuration, loaded on first use; throws EFontError if it cannot load.
[[nodiscard]] FcConfig* FontConfig();

// One open face per file and index for the life of the process; null when the
// file does not load.
[[nodiscard]] FT_Face CachedFace(const std::string& file, int index);

struct FaceLineMetrics {
  int Ascent = 0;
  int Descent = 0;
};

// What the platform reports for a scalable face at an em size: the OS/2 win
// metrics scaled and rounded, or hhea's where the face has no OS/2 table.
[[nodiscard]] FaceLineMetrics ScalableLineMetrics(FT_Face face, int emPixels);
// A bitmap strike's own ascent and descent.
[[nodiscard]] FaceLineMetrics StrikeLineMetrics(FT_Face face, int strike);

// What a font is drawn at in an open face: the em in pixels for an outline
// face, the nearest strike for a bitmap face. False when it has neither.
[[nodiscard]] bool ChooseFaceSize(FT_Face face, const TFont& font, ResolvedFace& resolved);

// Ink of a FreeType bitmap, one byte per pixel (1 ink, 0 background), rows top
// first. Mono bitmaps give their set bits. Grey strikes count coverage >= 128
// (of 255) as ink and colour (BGRA) strikes alpha >= 128, so a bitmap face of
// any depth still draws solid ink.
[[nodiscard]] std::vector<std::uint8_t> BitmapInk(const FT_Bitmap& bitmap);

// A horizontal stretch of ink, columns [Begin, End) of one row of a glyph.
struct InkRun {
  int Row = 0;
  int Begin = 0;
  int End = 0;
  friend bool operator==(const InkRun&, const InkRun&) = default;
};

// Ink as runs, in row order, from BitmapInk's pixels; drawing a glyph then
// costs one fill per run rather than a test per pixel.
[[nodiscard]] std::vector<InkRun> InkRuns(const std::vector<std::uint8_t>& ink, int width, int rows);
// The same runs straight from a FreeType bitmap; mono bitmaps, the usual
// case, are read a byte at a time.
[[nodiscard]] std::vector<InkRun> BitmapInkRuns(const FT_Bitmap& bitmap);

struct RenderedGlyph {
  int Advance = 0;  // hinted, whole pixels
  int Left = 0;     // from the pen to the first column
  int Top = 0;      // from the baseline up to the first row
  int Width = 0;
  int Rows = 0;
  std::vector<InkRun> Runs;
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
  // when the face, name, height, bold or italic changed; a new charset only maps
  // the bytes again. Throws EFontError when no face loads.
  void Use(const TFont& font, const std::shared_ptr<FontFace>& given = nullptr);

  // The glyph of one byte, rendered once per font and kept for the next call.
  [[nodiscard]] const RenderedGlyph& Glyph(std::uint8_t byte);

  [[nodiscard]] int Ascent() const { return metrics_.Ascent; }
  [[nodiscard]] int LineHeight() const { return metrics_.Ascent + metrics_.Descent; }
  [[nodiscard]] TextStroke Underline() const { return underline_; }
  [[nodiscard]] TextStroke StrikeOut() const { return strikeOut_; }
  [[nodiscard]] const ResolvedFace& Face() const { return resolved_; }

private:
  void Open(const TFont& font, const std::shared_ptr<FontFace>& given);
  void MapBytes(TFontCharset charset);
  void Render(std::uint8_t byte, RenderedGlyph& glyph);

  bool opened_ = false;
  TFont font_;
  ResolvedFace resolved_;
  std::shared_ptr<FontFace> given_;  // keeps a given face open while size_ lives on it
  FT_Face face_ = nullptr;
  FT_Size size_ = nullptr;
  FaceLineMetrics metrics_;
  TextStroke underline_;
  TextStroke strikeOut_;
  std::array<FT_UInt, 256> glyphIndex_{};
  std::array<RenderedGlyph, 256> glyphs_;
  std::bitset<256> rendered_;
};
