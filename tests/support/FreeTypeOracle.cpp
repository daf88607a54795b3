// SPDX-License-Identifier: MIT
#include "FreeTypeOracle.h"

#include FT_SYNTHESIS_H

#include <stdexcept>
#include <string>

// Opens one face in a FreeType library of its own and turns single characters into cells of one
// byte per pixel. The constructor opens the face, sizes it and sets the shear, in that order; on
// failure it frees what it has opened before it throws, since no destructor runs for a half-built
// object. Cell and GreyCell load a glyph into the face's one slot, embolden it if asked, render it
// if it is not yet a bitmap, and copy its pixels to the given origin. The slot is shared, so a
// call overwrites the glyph of the call before.
FreeTypeOracle::FreeTypeOracle(const ResolvedFace& face, std::span<const std::uint8_t> bytes) : resolved_(face) {
  if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType does not start");
  const FT_Error opened = bytes.empty() ? FT_New_Face(library_, face.File.c_str(), face.Index, &face_)
                                        : FT_New_Memory_Face(library_, bytes.data(), static_cast<FT_Long>(bytes.size()),
                                                             face.Index, &face_);
  if (opened != 0) {
    FT_Done_FreeType(library_);
    throw std::runtime_error("cannot open " + face.File);
  }
  // A strike index of 0 or more selects one of the face's fixed sizes; a negative one means
  // scaling to PixelSize.
  const FT_Error sized = face.StrikeIndex >= 0
                             ? FT_Select_Size(face_, face.StrikeIndex)
                             : FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(face.PixelSize),
                                                  static_cast<FT_UInt>(face.PixelSize));
  if (sized != 0) {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
    throw std::runtime_error("cannot size " + face.File);
  }
  if (face.SyntheticOblique) {
    // FT_Fixed is 16.16, so a factor of 0.25 becomes 16384. FreeType applies the matrix in later
    // FT_Load_Glyph calls, so setting it once is enough.
    FT_Matrix shear{static_cast<FT_Fixed>(face.Transform[0] * 65536.0), static_cast<FT_Fixed>(face.Transform[1] * 65536.0),
                    static_cast<FT_Fixed>(face.Transform[2] * 65536.0), static_cast<FT_Fixed>(face.Transform[3] * 65536.0)};
    FT_Set_Transform(face_, &shear, nullptr);
  }
}

FreeTypeOracle::~FreeTypeOracle() {
  // The face goes first: FT_Done_FreeType also frees the library's remaining faces, and face_
  // would then dangle.
  FT_Done_Face(face_);
  FT_Done_FreeType(library_);
}

bool FreeTypeOracle::Has(char32_t character) const { return FT_Get_Char_Index(face_, character) != 0; }

std::vector<std::uint8_t> FreeTypeOracle::Cell(char32_t character, int width, int height, int originColumn,
                                               int baseline, int& outside) const {
  outside = 0;
  std::vector<std::uint8_t> cell(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  const FT_UInt index = FT_Get_Char_Index(face_, character);
  if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_MONO) != 0)
    throw std::runtime_error("cannot load the glyph of U+" + std::to_string(static_cast<unsigned>(character)));
  const FT_GlyphSlot slot = face_->glyph;
  // Must come before rendering, so that an outline is thickened as an outline.
  if (resolved_.SyntheticBold) FT_GlyphSlot_Embolden(slot);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
    throw std::runtime_error("cannot render the glyph of U+" + std::to_string(static_cast<unsigned>(character)));
  const FT_Bitmap& bitmap = slot->bitmap;
  // A blank glyph, such as a space, leaves before its pixel mode is checked.
  if (bitmap.rows == 0 || bitmap.width == 0) return cell;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) throw std::runtime_error("not a mono bitmap");
  for (unsigned r = 0; r < bitmap.rows; ++r)
    for (unsigned c = 0; c < bitmap.width; ++c) {
      // Mono rows hold the leftmost pixel in the highest bit: column 10 is byte 1, mask 0x20. The
      // cast keeps the product signed, as pitch may be negative.
      if ((bitmap.buffer[static_cast<long>(r) * bitmap.pitch + c / 8] & (0x80 >> (c % 8))) == 0) continue;
      const int x = originColumn + slot->bitmap_left + static_cast<int>(c);
      // bitmap_top counts upwards from the baseline: with baseline 12 and top 9, the first bitmap
      // row lands on y = 3.
      const int y = baseline - slot->bitmap_top + static_cast<int>(r);
      if (x < 0 || y < 0 || x >= width || y >= height)
        ++outside;
      else
        cell[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = 1;
    }
  return cell;
}

std::vector<std::uint8_t> FreeTypeOracle::GreyCell(char32_t character, int depth, int width, int height,
                                                   int originColumn, int baseline, int& outside) const {
  outside = 0;
  std::vector<std::uint8_t> cell(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  const FT_UInt index = FT_Get_Char_Index(face_, character);
  if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_LIGHT) != 0)
    throw std::runtime_error("cannot load the glyph of U+" + std::to_string(static_cast<unsigned>(character)));
  const FT_GlyphSlot slot = face_->glyph;
  if (resolved_.SyntheticBold) FT_GlyphSlot_Embolden(slot);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    throw std::runtime_error("cannot render the glyph of U+" + std::to_string(static_cast<unsigned>(character)));
  const FT_Bitmap& bitmap = slot->bitmap;
  // For depth 4 this is 15, and coverage 128 becomes (1920 + 127) / 255 = 8.
  const unsigned top = (1u << depth) - 1;
  for (unsigned r = 0; r < bitmap.rows; ++r)
    for (unsigned c = 0; c < bitmap.width; ++c) {
      const unsigned char* row = bitmap.buffer + static_cast<long>(r) * bitmap.pitch;
      unsigned value = 0;
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        value = (row[c / 8] & (0x80 >> (c % 8))) != 0 ? top : 0;
      else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256)
        value = (row[c] * top + 127) / 255;
      else
        throw std::runtime_error("neither a mono nor a 256-level bitmap");
      // Coverage that rounds to 0 is no ink, so it does not count as outside either; at depth 1
      // that is 127 and below.
      if (value == 0) continue;
      const int x = originColumn + slot->bitmap_left + static_cast<int>(c);
      const int y = baseline - slot->bitmap_top + static_cast<int>(r);
      if (x < 0 || y < 0 || x >= width || y >= height)
        ++outside;
      else
        cell[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
            static_cast<std::uint8_t>(value);
    }
  return cell;
}
