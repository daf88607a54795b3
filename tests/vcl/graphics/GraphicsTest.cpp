// SPDX-License-Identifier: MIT
#include "Bitmap.h"
#include "Graphics.h"

#include "InkPicture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <string>

namespace {

// Checks the arithmetic and pixel storage that drawing rests on: MulDiv rounding, the conversion
// between font heights and point sizes, 16-bit bitmap rows and colour packing. The MulDiv cases
// are rows of one table run through a single parameterised body, while the bitmap tests share a
// fixture that gives each of them a fresh 72 by 72 bitmap. Pixels are written through ScanLine and
// read back either the same way or by counting those of one 5-6-5 value with PixelsOf.
struct MulDivCase {
  const char* Name;
  int A, B, C;
  int Expected;
  friend std::ostream& operator<<(std::ostream& out, const MulDivCase& c) { return out << c.Name; }
};

class MulDivTest : public testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivTest, RoundsToNearestWithHalvesAwayFromZero) {
  const MulDivCase& c = GetParam();
  EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Expected) << c.A << " * " << c.B << " / " << c.C;
}

// 5 * 3 / 2 is 7.5 and goes to 8, and -7.5 goes to -8, but -1 / 3 goes to 0. The product needs
// more than 32 bits: INT_MAX * INT_MAX / INT_MAX must come back as INT_MAX. A quotient that does
// not fit and a zero divisor both give -1.
INSTANTIATE_TEST_SUITE_P(Table, MulDivTest,
                         testing::Values(MulDivCase{"Exact", 6, 4, 3, 8},
                                         MulDivCase{"BelowHalf", 1, 1, 3, 0},
                                         MulDivCase{"AboveHalf", 2, 1, 3, 1},
                                         MulDivCase{"Half", 5, 3, 2, 8},
                                         MulDivCase{"NegativeHalf", -5, 3, 2, -8},
                                         MulDivCase{"NegativeDivisorHalf", 5, 3, -2, -8},
                                         MulDivCase{"BothNegativeHalf", -5, 3, -2, 8},
                                         MulDivCase{"NegativeBelowHalf", -1, 1, 3, 0},
                                         MulDivCase{"StartupHeightToPoints", -11, 72, 96, -8},
                                         MulDivCase{"EightPointsToPixels", 8, 96, 72, 11},
                                         MulDivCase{"ProductBeyond32Bits", INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                                         MulDivCase{"NegativeProductBeyond32Bits", INT_MIN, 2, 4, INT_MIN / 2},
                                         MulDivCase{"ResultTooLarge", INT_MAX, 2, 1, -1},
                                         MulDivCase{"ZeroDivisor", 7, 3, 0, -1},
                                         MulDivCase{"ZeroDivisorOfZero", 0, 0, 0, -1}),
                         [](const testing::TestParamInfo<MulDivCase>& info) { return info.param.Name; });

TEST(FontSize, PointsAndPixelsAtNinetySixPixelsPerInch) {
  TFont font;
  EXPECT_EQ(font.Height, -11);
  EXPECT_EQ(font.Size(), 8);
  font.SetSize(12);
  EXPECT_EQ(font.Height, -16);
  font.SetSize(48);
  EXPECT_EQ(font.Height, -64);
  // 13 * 72 / 96 is 9.75, which rounds to 10, and the sign is turned.
  font.Height = 13;  // a cell height reads as a negative size
  EXPECT_EQ(font.Size(), -10);
}

TEST(FontSize, EveryDialogSizeSurvivesTheRoundTrip) {
  TFont font;
  // A pixel is three quarters of a point, so rounding the height to a whole pixel moves the size
  // by at most 0.375 points, too little to reach another size. For 7 points the height is 9.33,
  // kept as 9, which reads back as 6.75 and rounds to 7.
  for (int points = 6; points <= 48; ++points) {
    font.SetSize(points);
    EXPECT_EQ(font.Size(), points) << "Height " << font.Height;
  }
}

class BitmapTest : public testing::Test {
protected:
  void SetUp() override {
    bitmap_.SetWidth(72);
    bitmap_.SetHeight(72);
    bitmap_.SetPixelFormat(TPixelFormat::pf16bit);
  }
  TBitmap bitmap_;
};

TEST_F(BitmapTest, ScanLineOutsideTheRowsThrowsTheGraphicError) {
  // 72 is the first row past the end, and the two extremes would expose a check that overflows
  // before it compares.
  for (const int row : {-1, 72, INT_MIN, INT_MAX}) {
    try {
      (void)bitmap_.ScanLine(row);
      ADD_FAILURE() << "row " << row << " gave a scan line";
    } catch (const EInvalidGraphicOperation& error) {
      EXPECT_STREQ(error.what(), "Scan line index out of range") << "row " << row;
    }
  }
  EXPECT_NO_THROW((void)bitmap_.ScanLine(0));
  EXPECT_NO_THROW((void)bitmap_.ScanLine(71));
}

TEST_F(BitmapTest, NewPixelsAreWhiteAndResizingKeepsTheSharedPart) {
  EXPECT_EQ(PixelsOf(bitmap_, 0xFFFF).Count(), 72 * 72);
  // The one black pixel lies inside both the old and the new size, so it must survive, and 799 of
  // the 800 pixels stay white.
  bitmap_.ScanLine(3)[5] = 0x0000;
  bitmap_.SetWidth(80);
  bitmap_.SetHeight(10);
  ASSERT_EQ(bitmap_.Width(), 80);
  ASSERT_EQ(bitmap_.Height(), 10);
  EXPECT_EQ(bitmap_.ScanLine(3)[5], 0x0000);
  EXPECT_EQ(PixelsOf(bitmap_, 0xFFFF).Count(), 80 * 10 - 1);
  EXPECT_THROW((void)bitmap_.ScanLine(10), EInvalidGraphicOperation);
}

TEST_F(BitmapTest, RowsAreDistinctAndWholeWidth) {
  // All rows are written before any is read, so rows that overlapped would show a later row's
  // number.
  for (int y = 0; y < 72; ++y) bitmap_.ScanLine(y)[71] = static_cast<std::uint16_t>(y);
  for (int y = 0; y < 72; ++y) EXPECT_EQ(bitmap_.ScanLine(y)[71], y);
  // The difference counts 16-bit pixels, so rows run downwards in memory with no padding between
  // them at this width.
  EXPECT_EQ(bitmap_.ScanLine(1) - bitmap_.ScanLine(0), 72);
}

TEST(Canvas, NewBitmapHasAWhiteBrushAndBlackText) {
  TBitmap bitmap;
  EXPECT_EQ(bitmap.Canvas().Brush.Color, clWhite);
  // Its text is black, the one colour the capture reads as ink.
  EXPECT_EQ(bitmap.Canvas().Font.Color, TColor{0x000000});
  EXPECT_EQ(TFont().Color, TColor{0x000000});
}

TEST(ColorTo565, KeepsTheHighBitsOfEachChannel) {
  EXPECT_EQ(ColorTo565(clBlack), 0x0000);
  EXPECT_EQ(ColorTo565(clWhite), 0xFFFF);
  EXPECT_EQ(ColorTo565(clRed), 0xF800);
  EXPECT_EQ(ColorTo565(clLime), 0x07E0);
  EXPECT_EQ(ColorTo565(clBlue), 0x001F);
  // Red and blue keep five bits and need at least 8 to show, green keeps six and needs 4. Here
  // they are 7, 7 and 3.
  EXPECT_EQ(ColorTo565(0x070307), 0x0000);  // too dark to reach a 5-6-5 step
}

}  // namespace
