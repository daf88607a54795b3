// SPDX-License-Identifier: MIT
#pragma once

#include "CodePage.h"
#include "Graphics.h"
#include "ResolvedFace.h"

#include <memory>
#include <optional>
#include <string_view>

class BitmapPixels;
class FontRenderer;  // the rasteriser behind a canvas
class FontFace;      // a face drawn as it is, without fontconfig

struct TBrush {
  TColor Color = clWhite;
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

  // Draws 8-bit text with its top-left corner at (x, y): fills the extent with
  // the brush colour, then draws the ink in the font colour, clipped to the bitmap.
  void TextOut(int x, int y, std::string_view bytes);
  // (advance width, line height) in pixels.
  [[nodiscard]] TSize TextExtent(std::string_view bytes);
  // Columns from the text's left edge to just past its rightmost ink, which
  // may lie beyond the advance (italics, overhanging strokes); 0 without ink.
  [[nodiscard]] int InkExtent(std::string_view bytes);
  // Rows from the top of a line of text down to its baseline.
  [[nodiscard]] int Baseline();
  // The face that Font is drawn in, with the size and synthetic styles chosen.
  [[nodiscard]] const ResolvedFace& DrawnFace();

private:
  FontRenderer& Renderer();

  BitmapPixels& pixels_;
  std::unique_ptr<FontRenderer> renderer_;
};
