// SPDX-License-Identifier: MIT
#pragma once

#include "Bitmap.h"
#include "Graphics.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// A 16-bit bitmap to draw text on, white until something is drawn.
class Surface {
public:
  explicit Surface(int width = 72, int height = 72) {
    bitmap_.SetWidth(width);
    bitmap_.SetHeight(height);
    bitmap_.SetPixelFormat(TPixelFormat::pf16bit);
  }
  [[nodiscard]] TBitmap& Bitmap() { return bitmap_; }
  [[nodiscard]] TCanvas& Canvas() { return bitmap_.Canvas(); }

private:
  TBitmap bitmap_;
};

// Which pixels of a surface hold ink, printable as rows of '#' and '.' so a
// failed comparison shows the two glyphs.
struct InkPicture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Ink;

  InkPicture(int width, int height)
      : Width(width), Height(height), Ink(static_cast<std::size_t>(width) * height, 0) {}

  [[nodiscard]] bool At(int x, int y) const { return Ink[static_cast<std::size_t>(y) * Width + x] != 0; }
  void Set(int x, int y) { Ink[static_cast<std::size_t>(y) * Width + x] = 1; }
  [[nodiscard]] int Count() const {
    int n = 0;
    for (std::uint8_t v : Ink) n += v;
    return n;
  }
  [[nodiscard]] int InkInRow(int y) const {
    int n = 0;
    for (int x = 0; x < Width; ++x) n += At(x, y) ? 1 : 0;
    return n;
  }
  friend bool operator==(const InkPicture&, const InkPicture&) = default;
  friend std::ostream& operator<<(std::ostream& out, const InkPicture& p) {
    out << p.Width << "x" << p.Height << "\n";
    for (int y = 0; y < p.Height; ++y) {
      for (int x = 0; x < p.Width; ++x) out << (p.At(x, y) ? '#' : '.');
      out << "\n";
    }
    return out;
  }
};

// The pixels of the bitmap that have exactly the value `pixel`.
inline InkPicture PixelsOf(const TBitmap& bitmap, std::uint16_t pixel) {
  InkPicture picture(bitmap.Width(), bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint16_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x)
      if (row[x] == pixel) picture.Set(x, y);
  }
  return picture;
}

// The bytes drawn at (x, y), (0, 0) unless given, on a fresh 72 x 72 surface,
// as the font's ink.
inline InkPicture Drawn(const TFont& font, const std::string& bytes, int x = 0, int y = 0) {
  Surface surface;
  surface.Canvas().Font = font;
  surface.Canvas().TextOut(x, y, bytes);
  return PixelsOf(surface.Bitmap(), ColorTo565(font.Color));
}

// A face opened with FreeType alone, to draw what the canvas should match.
class DirectFace {
public:
  DirectFace(const std::string& file, int index) {
    if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType does not start");
    if (FT_New_Face(library_, file.c_str(), index, &face_) != 0) {
      FT_Done_FreeType(library_);
      throw std::runtime_error("cannot open " + file);
    }
  }
  ~DirectFace() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  DirectFace(const DirectFace&) = delete;
  DirectFace& operator=(const DirectFace&) = delete;

  [[nodiscard]] FT_Face Face() const { return face_; }

  // One character, mono and hinted, placed with its baseline `ascent` rows down.
  [[nodiscard]] InkPicture Draw(FT_ULong character, int ascent) const {
    return DrawGlyph(FT_Get_Char_Index(face_, character), ascent);
  }

  [[nodiscard]] InkPicture DrawGlyph(FT_UInt index, int ascent) const {
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
      throw std::runtime_error("cannot render glyph " + std::to_string(index));
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) throw std::runtime_error("not a mono bitmap");
    InkPicture picture(72, 72);
    for (unsigned r = 0; r < bitmap.rows; ++r)
      for (unsigned c = 0; c < bitmap.width; ++c) {
        const int x = slot->bitmap_left + static_cast<int>(c), y = ascent - slot->bitmap_top + static_cast<int>(r);
        if ((bitmap.buffer[r * bitmap.pitch + c / 8] & (0x80 >> (c % 8))) != 0 && x >= 0 && x < 72 && y >= 0 && y < 72)
          picture.Set(x, y);
      }
    return picture;
  }

private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};
