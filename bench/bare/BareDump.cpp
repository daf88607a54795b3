// SPDX-License-Identifier: MIT
// The least a dump by family name can do, as the yardstick for tarnby-dump:
// one fontconfig match for the family, then one FreeType render per code of
// Latin-1 into a cell, written out as one byte per pixel. No catalogue, no
// code pages, no synthetic styles.
//
//   tarnby_bare_dump FAMILY PIXELS OUTPUT

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int Cell = 72;
constexpr int Codes = 256;

// Returns the exit status, so main can report and leave in one statement.
int Fail(const char* what) {
  std::fprintf(stderr, "tarnby_bare_dump: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: tarnby_bare_dump FAMILY PIXELS OUTPUT");
  // atof gives 0 for text that starts with no number, and the range check then refuses it.
  const double pixels = std::atof(argv[2]);
  if (pixels < 1 || pixels > Cell) return Fail("bad pixel size");

  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr || !FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(argv[1])) ||
      !FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels) || !FcConfigSubstitute(nullptr, pattern, FcMatchPattern))
    return Fail("out of memory");
  // The configuration's rules come first and the defaults fill in what they left open; FcFontMatch
  // expects both to be done.
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* file = nullptr;
  int index = 0;
  // The file name belongs to match, so match must outlive the opening of the face.
  if (match == nullptr || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return Fail("no match");
  // A match without an index means the first face in the file.
  if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;

  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The cast drops a fraction, so 12.7 opens at 12 pixels although fontconfig was asked for 12.7.
  if (FT_Init_FreeType(&library) != 0 ||
      FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0 ||
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0)
    return Fail("cannot open the face");
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);

  // 256 cells of 72 x 72 bytes make 1327104 bytes, all 0 at first, so only ink has to be written.
  std::vector<unsigned char> cells(static_cast<std::size_t>(Codes) * Cell * Cell);
  for (int code = 0; code < Codes; ++code) {
    // Latin-1 codes equal their Unicode values, so no conversion is needed. Codes below 32 are
    // drawn as a space.
    if (FT_Load_Char(face, static_cast<FT_ULong>(code < 32 ? 32 : code), FT_LOAD_TARGET_MONO) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
      return Fail("cannot render");
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    unsigned char* cell = cells.data() + static_cast<std::size_t>(code) * Cell * Cell;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      // Rows are placed from the baseline, and those outside the cell are skipped rather than
      // written into a neighbouring cell.
      const int y = ascent - face->glyph->bitmap_top + static_cast<int>(row);
      if (y < 0 || y >= Cell) continue;
      const unsigned char* bits = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      for (unsigned col = 0; col < bitmap.width; ++col) {
        const int x = face->glyph->bitmap_left + static_cast<int>(col);
        if (x >= 0 && x < Cell) cell[y * Cell + x] = (bits[col / 8] >> (7 - col % 8)) & 1;
      }
    }
  }

  std::FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr) return Fail("cannot open the output");
  const bool written = std::fwrite(cells.data(), 1, cells.size(), out) == cells.size();
  // fclose writes out what is still buffered, so an error may show only here. It is called first
  // so that the file is closed even after a short fwrite.
  if (std::fclose(out) != 0 || !written) return Fail("cannot write the output");
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return 0;
}
