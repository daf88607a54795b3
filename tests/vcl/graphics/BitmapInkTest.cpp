// SPDX-License-Identifier: MIT
#include "GlyphInk.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  // FT_Bitmap takes a pointer to non-const bytes, so the const case is copied; the copy must live
  // until BitmapInk returns.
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

// With a negative pitch the buffer still starts at the lowest address, so the top row is the last
// in memory: 0x40, 0x80 at pitch -1 shows 0x80 first. In the padded case the 0xFF bytes lie past
// the width and must not appear. For BGRA the fourth byte of each pixel decides, so colour 9, 9, 9
// with alpha 127 is background.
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

// The pixels that packed ink holds, and those its stretches cover, one byte a pixel.
std::vector<std::uint8_t> Unpacked(const InkBits& ink) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(ink.Width) * static_cast<std::size_t>(ink.Rows), 0);
  // The leftmost pixel is the highest bit of its byte: x = 10 is bit 5 of the row's second byte.
  for (int r = 0; r < ink.Rows; ++r)
    for (int x = 0; x < ink.Width; ++x)
      pixels[static_cast<std::size_t>(r * ink.Width + x)] = (ink.Bits[static_cast<std::size_t>(r * ink.Pitch + x / 8)] >> (7 - x % 8)) & 1;
  return pixels;
}

std::vector<std::uint8_t> Stretches(const InkBits& ink) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(ink.Width) * static_cast<std::size_t>(ink.Rows), 0);
  // Only rows inside the box are visited, so ink outside it stays 0 here and shows up as a
  // difference from the real pixels.
  for (int r = ink.Top; r < ink.Bottom; ++r)
    ForEachRun(ink, r, [&](int begin, int end) {
      // Stretches are half-open and must not be empty.
      EXPECT_LT(begin, end);
      for (int x = begin; x < end; ++x) pixels[static_cast<std::size_t>(r * ink.Width + x)] = 1;
    });
  return pixels;
}

// Packed ink, its box and its stretches must agree with the pixels, for mono
// bitmaps (copied a row at a time, padding bits past the width included) and
// grey ones alike.
TEST(BitmapInkBits, HoldTheBitmapsInkItsBoxAndItsStretchesForAnyPattern) {
  // A fixed seed repeats the same patterns on every run, and unsigned arithmetic wraps without
  // undefined behaviour.
  unsigned seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<unsigned char>(seed >> 16);
  };
  for (const FT_Pixel_Mode mode : {FT_PIXEL_MODE_MONO, FT_PIXEL_MODE_GRAY}) {
    // Widths 1 to 40 cover every remainder of a division by 8 and rows of up to five packed bytes.
    for (unsigned width = 1; width <= 40; ++width) {
      for (const int sign : {1, -1}) {
        const unsigned rows = 6;
        // The source stride is wider than needed, so a copy that used it for the packed rows would
        // fail. At width 10 a mono row takes 3 bytes here, but 2 when packed.
        const unsigned stride = mode == FT_PIXEL_MODE_MONO ? (width + 7) / 8 + 1 : width + 3;
        std::vector<unsigned char> buffer(stride * rows);
        for (std::size_t i = 0; i < buffer.size(); ++i) {
          const unsigned char byte = next();
          // Runs of whole bytes too: all ink, all background, or mixed; and a
          // blank first row, so the box does not start at the edge.
          buffer[i] = i < stride ? 0x00 : i % 5 == 0 ? 0xFF : i % 7 == 0 ? 0x00 : byte;
        }
        FT_Bitmap bitmap{};
        bitmap.width = width;
        bitmap.rows = rows;
        // The buffer's first row is the blank one, so it is the top row for a positive pitch and
        // the bottom row for a negative one. Both ends of the box are thus tested.
        bitmap.pitch = sign * static_cast<int>(stride);
        bitmap.pixel_mode = static_cast<unsigned char>(mode);
        bitmap.num_grays = mode == FT_PIXEL_MODE_MONO ? 2 : 256;
        bitmap.buffer = buffer.data();
        SCOPED_TRACE("width " + std::to_string(width) + ", pitch " + std::to_string(bitmap.pitch));
        const std::vector<std::uint8_t> pixels = BitmapInk(bitmap);
        const InkBits ink = BitmapInkBits(bitmap);
        // Checked first, since Unpacked finds its bytes by this pitch.
        ASSERT_EQ(ink.Pitch, static_cast<int>((width + 7) / 8));
        EXPECT_EQ(Unpacked(ink), pixels);
        EXPECT_EQ(Stretches(ink), pixels);
        for (int r = 0; r < ink.Rows; ++r)
          for (int x = 0; x < ink.Width; ++x) {
            // Right and Bottom are exclusive. No ink may lie outside the box, or drawing by
            // stretches would lose it.
            const bool inside = x >= ink.Left && x < ink.Right && r >= ink.Top && r < ink.Bottom;
            ASSERT_TRUE(inside || pixels[static_cast<std::size_t>(r * ink.Width + x)] == 0) << x << "," << r;
          }
        // Ink is certain for every width: the last row in memory starts at 5 * stride, a multiple
        // of five, so its first byte is 0xFF.
        ASSERT_FALSE(ink.Empty());
        const auto rowHas = [&](int r) {
          return std::any_of(pixels.begin() + r * ink.Width, pixels.begin() + (r + 1) * ink.Width,
                             [](std::uint8_t p) { return p != 0; });
        };
        // A box that is too tall would pass the check above; its first and last rows must hold ink
        // as well.
        EXPECT_TRUE(rowHas(ink.Top) && rowHas(ink.Bottom - 1)) << "the box touches the ink";
      }
    }
  }
}

TEST(BitmapInkBits, ABitmapWithoutInkHasAnEmptyBox) {
  std::vector<unsigned char> buffer(4, 0);
  FT_Bitmap bitmap{};
  // Nine pixels take two bytes a row, which makes the four bytes of the buffer.
  bitmap.width = 9;
  bitmap.rows = 2;
  bitmap.pitch = 2;
  bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
  bitmap.buffer = buffer.data();
  const InkBits blank = BitmapInkBits(bitmap);
  EXPECT_TRUE(blank.Empty());
  EXPECT_EQ(blank.Right, 0);
  // The sizes stay set while the pixels are gone, which must also count as no ink.
  bitmap.buffer = nullptr;
  EXPECT_TRUE(BitmapInkBits(bitmap).Empty());
}

}  // namespace
