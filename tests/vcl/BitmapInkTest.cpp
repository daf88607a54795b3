/*
 * Checks that BitmapInk turns a FreeType bitmap of each listed pixel mode into one byte a pixel,
 * nonzero for ink. A case holds raw buffer bytes and the picture they must give; Ink wraps the
 * bytes in an FT_Bitmap, converts them and prints the result as text rows, so that a failure shows
 * the two pictures. Bitmaps without pixels are tested apart, because a case always supplies a
 * buffer.
 */
#include "vcl/FontEngine.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

// A strike bitmap built by hand, and the ink it must give, row by row.
struct InkCase {
  const char* Name;
  FT_Pixel_Mode Mode;
  unsigned Width;
  int Pitch;
  unsigned short Grays;
  std::vector<unsigned char> Buffer;  // rows in memory order
  std::vector<std::string> Expected;  // '#' ink, '.' background, top row first
  friend std::ostream& operator<<(std::ostream& out, const InkCase& c) { return out << c.Name; }
};

std::vector<std::string> Ink(const InkCase& c) {
  FT_Bitmap bitmap{};
  bitmap.width = c.Width;
  // The expected picture sets the row count, so the buffer must hold that many rows of the
  // absolute pitch.
  bitmap.rows = static_cast<unsigned>(c.Expected.size());
  bitmap.pitch = c.Pitch;
  bitmap.pixel_mode = static_cast<unsigned char>(c.Mode);
  bitmap.num_grays = c.Grays;
  std::vector<unsigned char> buffer = c.Buffer;
  bitmap.buffer = buffer.data();
  const std::vector<std::uint8_t> ink = BitmapInk(bitmap);
  std::vector<std::string> rows;
  for (unsigned r = 0; r < bitmap.rows; ++r) {
    std::string row;
    for (unsigned x = 0; x < bitmap.width; ++x) row += ink[r * bitmap.width + x] != 0 ? '#' : '.';
    // The result has no padding: rows follow each other at the width, not at the pitch.
    rows.push_back(row);
  }
  return rows;
}

class BitmapInkTest : public testing::TestWithParam<InkCase> {};

TEST_P(BitmapInkTest, GivesSolidInkForEveryStrikeDepth) { EXPECT_EQ(Ink(GetParam()), GetParam().Expected); }

// Grey is ink from the upper half of its range: 128 of 0 to 255, 8 of 0 to 15, 2 of 0 to 3. Mono
// bits run from the highest down, so 0x81, 0x40 at width 10 gives ink at columns 0, 7 and 9.
INSTANTIATE_TEST_SUITE_P(
    Depths, BitmapInkTest,
    testing::Values(
        InkCase{"MonoAcrossTwoBytes", FT_PIXEL_MODE_MONO, 10, 2, 2, {0x81, 0x40, 0x00, 0x80}, {"#......#.#", "........#."}},
        InkCase{"MonoWithPadding", FT_PIXEL_MODE_MONO, 3, 4, 2, {0xA0, 0xFF, 0xFF, 0xFF, 0x40, 0, 0, 0}, {"#.#", ".#."}},
        InkCase{"MonoBottomRowFirst", FT_PIXEL_MODE_MONO, 2, -1, 2, {0x40, 0x80}, {"#.", ".#"}},
        InkCase{"GreyHalfCoverageIsInk", FT_PIXEL_MODE_GRAY, 4, 4, 256, {0, 127, 128, 255}, {"..##"}},
        InkCase{"GreyOfSixteenLevels", FT_PIXEL_MODE_GRAY, 3, 3, 16, {7, 8, 15}, {".##"}},
        InkCase{"TwoBitGrey", FT_PIXEL_MODE_GRAY2, 4, 1, 4, {0b00011011}, {"..##"}},
        InkCase{"FourBitGrey", FT_PIXEL_MODE_GRAY4, 4, 2, 16, {0x78, 0x0F}, {".#.#"}},
        InkCase{"ColourByAlpha", FT_PIXEL_MODE_BGRA, 3, 12, 0, {0, 0, 0, 255, 9, 9, 9, 127, 0, 0, 0, 128}, {"#.#"}}),
    [](const testing::TestParamInfo<InkCase>& info) { return info.param.Name; });

TEST(BitmapInk, EmptyBitmapGivesNoInk) {
  FT_Bitmap bitmap{};
  bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
  EXPECT_TRUE(BitmapInk(bitmap).empty());
  bitmap.width = 3;
  bitmap.rows = 2;  // sizes without pixels: background, never a read
  EXPECT_EQ(BitmapInk(bitmap), std::vector<std::uint8_t>(6, 0));
}

}  // namespace
