// SPDX-License-Identifier: MIT
#pragma once

#include "CodePage.h"
#include "Graphics.h"
#include "ResolvedFace.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class BitmapPixels;
class FontRenderer;  // the rasteriser behind a canvas
class FontFace;      // a face drawn as it is, without fontconfig

struct TBrush {
  TColor Color = clWhite;
};

// Where a text's ink lies, from its origin (the pen's start on the baseline):
// columns to the right and rows downwards, so ink above the baseline has a
// negative Top; Right and Bottom lie one past the ink. Underline and
// strike-out strokes count as ink.
struct TextInk {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  [[nodiscard]] bool Empty() const { return Left >= Right || Top >= Bottom; }
  friend bool operator==(const TextInk&, const TextInk&) = default;
};

// The drawing surface of a bitmap.
class TCanvas {
public:
  explicit TCanvas(BitmapPixels& pixels);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TFont Font;  // copied whole; takes effect at the next draw or measure
  TBrush Brush;
  // When set, text is drawn in this face at Font's size and style, in place of
  // the face that Font.Name resolves to.
  std::shared_ptr<FontFace> Face;
  // When set, the bytes of text map through this code page in place of the
  // one Font.Charset names.
  std::optional<CodePage> Encoding;
  // Whether the glyph of every character measured or drawn is kept for the
  // next time, or only the last one's: a pass over thousands of characters,
  // each measured and drawn once, then holds one glyph at a time.
  bool KeepCharacterGlyphs = true;

  // Draws 8-bit text with its top-left corner at (x, y): fills the extent with
  // the brush colour, then draws the ink in the font colour, clipped to the bitmap.
  void TextOut(int x, int y, std::string_view bytes);
  // (advance width, line height) in pixels.
  [[nodiscard]] TSize TextExtent(std::string_view bytes);
  // Columns from the text's left edge to just past its rightmost ink, which
  // may lie beyond the advance (italics, overhanging strokes); 0 without ink.
  [[nodiscard]] int InkExtent(std::string_view bytes);
  // Where the text's ink lies from its origin; empty (all zero) without ink.
  [[nodiscard]] TextInk InkBounds(std::string_view bytes);

  // The same for Unicode text, one character after another, each drawn in
  // the face's glyph for it (its missing glyph where it has none).
  void TextOutW(int x, int y, std::u32string_view text);
  [[nodiscard]] TSize TextExtentW(std::u32string_view text);
  [[nodiscard]] int InkExtentW(std::u32string_view text);
  [[nodiscard]] TextInk InkBoundsW(std::u32string_view text);
  // Whether the face Font is drawn in has a glyph of its own for the character.
  [[nodiscard]] bool HasCharacter(char32_t character);
  // Every character that face maps, ascending.
  [[nodiscard]] std::vector<char32_t> MappedCharacters();

  // Rows from the top of a line of text down to its baseline.
  [[nodiscard]] int Baseline();
  // The face that Font is drawn in, with the size and synthetic styles chosen.
  [[nodiscard]] const ResolvedFace& DrawnFace();

private:
  // The renderer with Font taken, its bytes mapped through the code page.
  FontRenderer& Renderer();
  // The same for characters, which need no code page.
  FontRenderer& CharacterRenderer();

  BitmapPixels& pixels_;
  std::unique_ptr<FontRenderer> renderer_;
  // Font.Charset's code page, kept while the charset stays.
  std::optional<CodePage> charsetPage_;
  TFontCharset charsetPageOf_ = DEFAULT_CHARSET;
};
