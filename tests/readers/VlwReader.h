// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A strict reader of our .vlw smooth fonts, written from the published
// definition of the format (TFT_eSPI's loader, Processing's PFont): the
// header, the glyph records and their alpha bitmaps, and Processing's
// trailer, with nothing left over; and glyphs drawn as TFT_eSPI's drawGlyph
// places them from the ascent, dY, dX and xAdvance.

struct VlwRecord {
  std::uint32_t CodePoint = 0;
  int Height = 0, Width = 0, Advance = 0, DY = 0, DX = 0;
  std::size_t Bitmap = 0;  // where its alpha bytes start in the file
};

struct VlwFont {
  std::vector<std::uint8_t> Bytes;
  int Version = 0, Size = 0, Ascent = 0, Descent = 0;
  std::vector<VlwRecord> Records;
  std::string Name, PostScriptName;  // as Java's modified UTF-8
  bool Smooth = false;
  // What TFT_eSPI's loader derives: the line's pitch, the ascent and the
  // lowest descent of the glyphs it measures, and its guess at the width of a
  // space, which it advances by in place of the space's own glyph.
  int MaxDescent = 0, YAdvance = 0, SpaceWidth = 0;
};

// Refuses anything the loaders would misread: a version other than 11, counts
// or bitmaps that overrun the file or leave bytes over, fields past the bits
// TFT_eSPI keeps of them (16-bit code points, 8-bit width, height and
// advance, a signed 8-bit dX, a signed 16-bit dY), a glyph of no pixels,
// characters out of the ascending order Processing's search needs, a nonzero
// padding, a trailer that is not two strings and a boolean.
[[nodiscard]] bool ReadVlwStrictly(std::span<const std::uint8_t> bytes, VlwFont& font, std::string& error);

// The record TFT_eSPI finds for a character, by its 16-bit lookup; -1 for none.
[[nodiscard]] int VlwGlyphIndex(const VlwFont& font, char32_t codePoint);

// A canvas of alpha values, 0 background; pixels outside it are counted, not drawn.
struct VlwCanvas {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Alpha;
  int Outside = 0;  // inked pixels that fell outside
  VlwCanvas(int width, int height)
      : Width(width), Height(height), Alpha(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}
};

// One glyph as drawGlyph places it with the cursor at (x, y), y the top of
// the line: its bitmap's top-left at (x + dX, y + ascent - dY), each pixel
// that is not 0 drawn over what was there.
void DrawVlwGlyph(const VlwFont& font, int index, int x, int y, VlwCanvas& canvas);

// A line of text as drawGlyph draws it from the cursor (x, y): each glyph at
// the cursor, which then moves on by its xAdvance; a space only moves it on
// by SpaceWidth; at a cursor in column 0 the glyph's dX is taken back first,
// so it starts at the left edge; a character the font lacks is drawn as the
// outline of a box SpaceWidth x ascent and moves the cursor SpaceWidth + 1.
// Returns the cursor's column after the text.
int DrawVlwText(const VlwFont& font, std::u32string_view text, int x, int y, VlwCanvas& canvas);
