// SPDX-License-Identifier: MIT
#include "GlyphInk.h"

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
    rows.push_back(row);
  }
  return rows;
}

class BitmapInkTest : public testing::TestWithParam<InkCase> {};

TEST_P(BitmapInkTest, GivesSolidInkForEveryStrikeDepth) { EXPECT_EQ(Ink(GetParam()), GetParam().Expected); }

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

namespace {

// Mono bitmaps take a byte-wise path to runs; it must agree with the pixels,
// padding bits past the width included.
TEST(BitmapInkRuns, MonoRunsMatchThePixelsForAnyPattern) {
  unsigned seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<unsigned char>(seed >> 16);
  };
  for (unsigned width = 1; width <= 40; ++width) {
    for (const int sign : {1, -1}) {
      const unsigned rows = 6, stride = (width + 7) / 8 + 1;
      std::vector<unsigned char> buffer(stride * rows);
      for (std::size_t i = 0; i < buffer.size(); ++i) {
        const unsigned char byte = next();
        // Runs of whole bytes too: all ink, all background, or mixed.
        buffer[i] = i % 5 == 0 ? 0xFF : i % 7 == 0 ? 0x00 : byte;
      }
      FT_Bitmap bitmap{};
      bitmap.width = width;
      bitmap.rows = rows;
      bitmap.pitch = sign * static_cast<int>(stride);
      bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
      bitmap.num_grays = 2;
      bitmap.buffer = buffer.data();
      EXPECT_EQ(BitmapInkRuns(bitmap), InkRuns(BitmapInk(bitmap), static_cast<int>(width), static_cast<int>(rows)))
          << "width " << width << ", pitch " << bitmap.pitch;
    }
  }
}

TEST(InkRuns, EachRowSplitsIntoItsStretches) {
  const std::vector<std::uint8_t> ink = {1, 1, 0, 1, 0, 0, 0, 1, 1, 1};
  EXPECT_EQ(InkRuns(ink, 5, 2), (std::vector<InkRun>{{0, 0, 2}, {0, 3, 4}, {1, 2, 5}}));
}

}  // namespace
