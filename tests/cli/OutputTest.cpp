// SPDX-License-Identifier: MIT
#include "Characters.h"
#include "FontImage.h"
#include "Preview.h"
#include "Quoting.h"
#include "TextArt.h"

#include "GlyphTables.h"
#include "PngImage.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A cell of W x C where code c has ink in column c % W of row c % C, and code
// 0x41 also in its whole last column: every glyph differs from its neighbours.
FontImage PatternImage(int width, int height) {
  // The predicate is asked per code and pixel and answers whether there is ink. In a 16 x 8 cell
  // code 0x41 (65) has its single pixel at column 65 % 16 = 1, row 65 % 8 = 1, and its last
  // column, 15, is filled besides. The size is captured by value, so the lambda does not depend on
  // the parameters staying alive.
  const HandMadeTable table(width, height, [width, height](int code, int x, int y) {
    return (x == code % width && y == code % height) || (code == 0x41 && x == width - 1);
  });
  return SnapshotGlyphs(table.Entries());
}

using Rgb = std::array<std::uint8_t, 3>;

// The sheet's colours as the manual states them, not as the code names them.
constexpr Rgb Black{0x00, 0x00, 0x00};       // ink
constexpr Rgb White{0xFF, 0xFF, 0xFF};       // background
constexpr Rgb GridGrey{0x80, 0x80, 0xC0};    // the grid
constexpr Rgb LightGrey{0xD8, 0xD8, 0xD8};   // codes left out

// Works out from the sheet's geometry what colour a pixel must have and compares the decoded PNG
// with that, pixel by pixel, so a wrong offset, scale or colour shows up wherever it occurs.
TEST(Preview, SheetHasGridCellsAndInkWherePixelsAre) {
  const FontImage image = PatternImage(16, 8);
  const int scale = 3;
  CodeSet codes;
  // A partial range, 0x30 to 0x5A, so that the sheet has both drawn cells and cells in the
  // left-out colour.
  for (int c = 0x30; c <= 0x5A; ++c) codes.set(static_cast<std::size_t>(c));
  std::vector<std::uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodePreview(image, codes, scale, png, error)) << error;

  PngImage sheet;
  ASSERT_EQ(DecodePng(png.data(), png.size(), sheet), "");
  // A cell's step is its scaled width plus one grid line on its left: 16 * 3 + 1 = 49 across and 8
  // * 3 + 1 = 25 down. The extra 1 in the sheet's size is the line that closes the far edge,
  // giving 785 x 401.
  const int cellW = 16 * scale + 1;
  const int cellH = 8 * scale + 1;
  ASSERT_EQ(sheet.Width, 16 * cellW + 1);
  ASSERT_EQ(sheet.Height, 16 * cellH + 1);

  // Both loops stop after five mismatches; a sheet shifted by one pixel would otherwise report
  // many thousands of failures.
  int mismatches = 0;
  for (int y = 0; y < sheet.Height && mismatches < 5; ++y) {
    for (int x = 0; x < sheet.Width && mismatches < 5; ++x) {
      Rgb expected;
      // The grid has to be tested first: past this branch the remainders are at least 1, so taking
      // 1 off them below stays in range, and the closing line at x = 16 * cellW is not taken for a
      // seventeenth column.
      if (x % cellW == 0 || y % cellH == 0) {
        expected = GridGrey;
      } else {
        // Pixel (60, 110) lies in column 60 / 49 = 1 and row 110 / 25 = 4, which is code 65.
        // Inside the cell it is (60 % 49 - 1) / 3 = 3 across and (110 % 25 - 1) / 3 = 3 down.
        const int code = (y / cellH) * 16 + x / cellW;
        const int gx = (x % cellW - 1) / scale;
        const int gy = (y % cellH - 1) / scale;
        if (!codes.test(static_cast<std::size_t>(code))) {
          expected = LightGrey;
        } else {
          // Glyph pixels are stored row by row, so the stride is this pattern's width of 16.
          expected = image.Glyph(code)[gy * 16 + gx] != 0 ? Black : White;
        }
      }
      if (sheet.At(x, y) != expected) {
        ++mismatches;
        ADD_FAILURE() << "sheet pixel (" << x << ", " << y << ") is not what the glyphs give";
      }
    }
  }
}

TEST(Preview, ScaleOneKeepsGlyphPixelsOneToOne) {
  const FontImage image = PatternImage(8, 16);
  std::vector<std::uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodePreview(image, CodeSet().set(), 1, png, error)) << error;
  PngImage sheet;
  ASSERT_EQ(DecodePng(png.data(), png.size(), sheet), "");
  // Sixteen cells a side need 17 grid lines, one before each cell and one after the last.
  EXPECT_EQ(sheet.Width, 16 * 8 + 17);
  EXPECT_EQ(sheet.Height, 16 * 16 + 17);
  // Code 0x41 sits in row 4, column 1; its last column is all ink.
  const int left = 1 * 9 + 1;
  const int top = 4 * 17 + 1;
  for (int y = 0; y < 16; ++y) EXPECT_EQ(sheet.At(left + 7, top + y), Black) << "row " << y;
  // Row 5, column 6 is blank in the pattern: code 0x41's own pixel is at (1, 1) and its full
  // column is 7. The next check, one pixel left of the cell, falls on the grid line.
  EXPECT_EQ(sheet.At(left + 6, top + 5), White);
  EXPECT_EQ(sheet.At(left - 1, top), GridGrey);
}

// Every value of every depth, code c's pixel x of row 0 holding (c + x) mod
// (top + 1), so each level shows somewhere.
FontImage GreyPattern(int depth) {
  FontImage image;
  image.CellWidth = 8;
  image.CellHeight = 8;
  image.Codes = GlyphCount;
  image.Depth = depth;
  // The resize fills with zeros, so rows 1 to 7 of each glyph stay background; the preview test
  // below relies on that for row 1.
  image.Pixels.resize(GlyphCount * image.GlyphBytes());
  for (int code = 0; code < GlyphCount; ++code)
    for (int x = 0; x < 8; ++x) image.Glyph(code)[x] = static_cast<std::uint8_t>((code + x) % (TopValue(depth) + 1));
  return image;
}

// The parameter is the depth in bits per pixel, as the instance names such as "2bit" show.
class GreyOutput : public testing::TestWithParam<int> {};

// Value v of the top value T is 255 - 255 v / T, rounded, on each channel.
TEST_P(GreyOutput, PreviewDrawsEachLevelAsItsGrey) {
  const FontImage image = GreyPattern(GetParam());
  std::vector<std::uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodePreview(image, CodeSet().set(), 1, png, error)) << error;
  PngImage sheet;
  ASSERT_EQ(DecodePng(png.data(), png.size(), sheet), "");
  const int top = TopValue(GetParam());
  for (int code = 0; code < GlyphCount; ++code) {
    const int left = code % 16 * 9 + 1, row = code / 16 * 9 + 1;
    for (int x = 0; x < 8; ++x) {
      const int v = image.Glyph(code)[x];
      // Adding top / 2 before dividing rounds to the nearest. With a top value of 3, v = 1 gives
      // (255 + 1) / 3 = 85 and so a level of 170; v = 0 gives 255, white, and v = top gives 0,
      // black.
      const auto level = static_cast<std::uint8_t>(255 - (255 * v + top / 2) / top);
      ASSERT_EQ(sheet.At(left + x, row), (Rgb{level, level, level})) << "code " << code << " value " << v;
    }
    ASSERT_EQ(sheet.At(left, row + 1), White);
  }
  EXPECT_EQ(sheet.At(0, 0), GridGrey);
}

TEST_P(GreyOutput, TextArtShowsFourLevels) {
  const FontImage image = GreyPattern(GetParam());
  std::ostringstream out;
  WriteTextArt(out, image, CodeSet().set(0), CodePage(DEFAULT_CHARSET));
  // Skips the label line and takes the eight characters of the first row, the one GreyPattern
  // fills. For code 0, pixel x holds x mod (top + 1).
  const std::string row = out.str().substr(out.str().find('\n') + 1, 8);
  const int top = TopValue(GetParam());
  for (int x = 0; x < 8; ++x) {
    const int v = x % (top + 1);
    // Zero has a character to itself and the rest is split into thirds of the top value, with a
    // boundary belonging to the lower third. For a top value of 15, 1 to 5 give ':', 6 to 10 give
    // '+' and 11 to 15 give '#'.
    const char expected = v == 0 ? '.' : 3 * v <= top ? ':' : 3 * v <= 2 * top ? '+' : '#';
    EXPECT_EQ(row[static_cast<std::size_t>(x)], expected) << "value " << v << " of " << top;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, GreyOutput, testing::Values(2, 4, 8),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bit"; });

// The stated limit is 16384 pixels a side: 16 x (W x scale + 1) + 1.
TEST(Preview, SheetPastTheStatedSideIsRefusedBeforeItIsDrawn) {
  EXPECT_TRUE(PreviewSizeOf(72, 72, 14).Fits()) << "16145 pixels a side";
  EXPECT_FALSE(PreviewSizeOf(72, 72, 15).Fits()) << "17297 pixels a side";
  // The width here is 16 * 121 + 1 = 1937, well inside the limit, while the height is 17297: one
  // side over is enough to refuse.
  EXPECT_FALSE(PreviewSizeOf(8, 72, 15).Fits()) << "too high alone";
  EXPECT_EQ(PreviewSizeOf(16, 8, 3).Width, 16 * 49 + 1);
  EXPECT_EQ(PreviewSizeOf(16, 8, 3).Height, 16 * 25 + 1);

  // Pixels is left empty on purpose of the check: at scale 16 a side would be 16 * 1153 + 1 =
  // 18449, and the refusal has to come before a glyph is read.
  FontImage image;
  image.CellWidth = 72;
  image.CellHeight = 72;
  image.Codes = 256;
  std::vector<std::uint8_t> png;
  std::string error;
  EXPECT_FALSE(EncodePreview(image, CodeSet().set(), 16, png, error)) << "the image holds no pixels to draw";
  EXPECT_EQ(error, "the sheet would be more than 16384 pixels on a side");
  EXPECT_TRUE(png.empty());
}

TEST(TextArt, ShowsLabelThenRowsOfInkAndBackground) {
  FontImage image = PatternImage(8, 2);
  std::ostringstream out;
  CodeSet codes;
  // The codes are set in descending order but come out ascending. In a cell of 8 x 2, code 7 has
  // ink at column 7 of row 1, and code 65 at column 1 of row 1 plus the whole of column 7.
  codes.set(0x41).set(0x07);
  WriteTextArt(out, image, codes, DEFAULT_CHARSET);
  EXPECT_EQ(out.str(),
            "0x07\n"
            "........\n"
            ".......#\n"
            "\n"
            "0x41 'A'\n"
            ".......#\n"
            ".#.....#\n"
            "\n");
}

// A set of `count` characters from U+0410 up, glyph i with ink in column i % W
// of row i % C.
FontImage SetImage(int width, int height, int count) {
  FontImage image;
  image.CellWidth = width;
  image.CellHeight = height;
  image.Codes = count;
  // The cast on the first factor makes the whole product a size_t. The zeros are the background
  // that the loop then marks with one ink pixel per glyph.
  image.Pixels.assign(static_cast<std::size_t>(count) * width * height, 0);
  for (int i = 0; i < count; ++i) {
    // One code point is added per glyph, so CodePoints and Codes stay the same length and glyph i
    // belongs to entry i.
    image.CodePoints.push_back(0x410 + static_cast<char32_t>(i));
    image.Glyph(i)[(i % height) * width + i % width] = 1;
  }
  return image;
}

// 16 glyphs a row, as many rows as the set needs; the cells after the last
// glyph are light grey, and the codes chosen among 256 do not apply.
TEST(Preview, SetFillsAsManyRowsAsItNeeds) {
  const FontImage image = SetImage(8, 8, 35);
  std::vector<std::uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodePreview(image, CodeSet(), 1, png, error)) << error;
  PngImage sheet;
  ASSERT_EQ(DecodePng(png.data(), png.size(), sheet), "");
  ASSERT_EQ(sheet.Width, 16 * 9 + 1);
  ASSERT_EQ(sheet.Height, 3 * 9 + 1);
  EXPECT_EQ(PreviewSizeOf(image, 1).Height, sheet.Height);
  // 35 glyphs take three rows of 16, so 48 cells exist and the last 13 have no glyph. The loop
  // covers them too, to check their light grey.
  for (int i = 0; i < 48; ++i) {
    const int left = (i % 16) * 9 + 1;
    const int top = (i / 16) * 9 + 1;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const Rgb expected = i >= 35 ? LightGrey : (x == i % 8 && y == i % 8) ? Black : White;
        ASSERT_EQ(sheet.At(left + x, top + y), expected) << "glyph " << i << " at " << x << ", " << y;
      }
    }
  }
}

TEST(Preview, LargeSetPastTheStatedSideIsRefused) {
  // 16384 / (24 + 1) rows of 16 fit at scale 1, and not one more.
  EXPECT_TRUE(PreviewSizeOf(24, 24, 1, 655 * 16).Fits());
  // 655 rows are 655 * 25 + 1 = 16376 pixels high. One more glyph opens row 656 and makes it
  // 16401, past 16384. The check after this one shows that a single glyph still gets a full row, 9
  // + 1 = 10 high.
  EXPECT_FALSE(PreviewSizeOf(24, 24, 1, 655 * 16 + 1).Fits());
  EXPECT_EQ(PreviewSizeOf(8, 8, 1, 1).Height, 10);
}

TEST(TextArt, LabelsASetsGlyphsByCodePoint) {
  FontImage image = SetImage(8, 2, 2);
  image.CodePoints = {0x301, 0x416};  // a combining mark is not printed
  std::ostringstream out;
  // The empty CodeSet does not hide the glyphs: for a set, both are written regardless of it.
  WriteTextArt(out, image, CodeSet(), DEFAULT_CHARSET);
  EXPECT_EQ(out.str(),
            "U+0301\n"
            "#.......\n"
            "........\n"
            "\n"
            "U+0416 '\u0416'\n"
            "........\n"
            ".#......\n"
            "\n");
}

struct QuotingCase {
  const char* Name;
  std::string Text;
  const char* Quoted;
  const char* Shown;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name when a
// test fails, instead of a dump of the struct's bytes.
void PrintTo(const QuotingCase& c, std::ostream* os) { *os << c.Name; }

class Quoting : public testing::TestWithParam<QuotingCase> {};

TEST_P(Quoting, EscapesWhatATerminalWouldActOn) {
  // Quoted puts quotes round plain text as well; Shown leaves text bare unless something in it
  // needs escaping. That is why "it's" differs between the two while the newline case does not.
  EXPECT_EQ(Quoted(GetParam().Text), GetParam().Quoted);
  EXPECT_EQ(Shown(GetParam().Text), GetParam().Shown);
}

// The escaped forms are shell words made of adjoining pieces, with unsafe bytes in octal: 0xC2
// 0x9B becomes \302\233 although it is valid UTF-8, since it encodes a control character. That
// input literal is split before "1m" because a hex escape would otherwise swallow the 1 as a
// further digit.
INSTANTIATE_TEST_SUITE_P(
    Messages, Quoting,
    testing::Values(QuotingCase{"Plain", "dir/font.bin", "'dir/font.bin'", "dir/font.bin"},
                    QuotingCase{"Spaces", "my font.bin", "'my font.bin'", "my font.bin"},
                    QuotingCase{"Empty", "", "''", ""},
                    QuotingCase{"Newline", "a\nb", "'a'$'\\n''b'", "'a'$'\\n''b'"},
                    QuotingCase{"EscapeSequence", "\x1b[31mred", "$'\\033''[31mred'", "$'\\033''[31mred'"},
                    QuotingCase{"SingleQuote", "it's", "'it'\\''s'", "it's"},
                    QuotingCase{"Utf8", "f\xC3\xBCr", "'f\xC3\xBCr'", "f\xC3\xBCr"},
                    QuotingCase{"C1Control", "a\xC2\x9B" "1m", "'a'$'\\302\\233''1m'", "'a'$'\\302\\233''1m'"},
                    QuotingCase{"NotUtf8", "a\xFF", "'a'$'\\377'", "'a'$'\\377'"}),
    [](const testing::TestParamInfo<QuotingCase>& info) { return std::string(info.param.Name); });

struct LabelCase {
  const char* Name;
  TFontCharset Charset;
  int Code;
  const char* Expected;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.Name; }

// The cases select a code page by charset; pages that can be had by name alone are tested
// separately below.
class Label : public testing::TestWithParam<LabelCase> {};

TEST_P(Label, NamesCodeAndPrintableCharacter) {
  EXPECT_EQ(CodeLabel(GetParam().Charset, GetParam().Code), GetParam().Expected);
}

// A code gets a quoted character only if that character is visible by itself, so controls,
// combining marks and zero-width characters are left as bare numbers. With the symbol charset even
// 0x41 is bare, as the face's own drawing need not be an A.
INSTANTIATE_TEST_SUITE_P(
    Characters, Label,
    testing::Values(LabelCase{"Letter", DEFAULT_CHARSET, 0x41, "0x41 'A'"},
                    LabelCase{"Space", DEFAULT_CHARSET, 0x20, "0x20 ' '"},
                    LabelCase{"ControlCode", DEFAULT_CHARSET, 0x07, "0x07"},
                    LabelCase{"Delete", DEFAULT_CHARSET, 0x7F, "0x7F"},
                    LabelCase{"EuroInWestern", DEFAULT_CHARSET, 0x80, "0x80 '\u20AC'"},
                    LabelCase{"SoftHyphenIsInvisible", DEFAULT_CHARSET, 0xAD, "0xAD"},
                    LabelCase{"CyrillicA", RUSSIAN_CHARSET, 0xC0, "0xC0 '\u0410'"},
                    LabelCase{"OemBox", OEM_CHARSET, 0xC4, "0xC4 '\u2500'"},
                    LabelCase{"VietnameseCombiningMark", VIETNAMESE_CHARSET, 0xCC, "0xCC"},
                    LabelCase{"HebrewRightToLeftMark", HEBREW_CHARSET, 0xFE, "0xFE"},
                    LabelCase{"ArabicZeroWidthJoiner", ARABIC_CHARSET, 0x9E, "0x9E"},
                    LabelCase{"PerMilleInWestern", DEFAULT_CHARSET, 0x89, "0x89 '\u2030'"},
                    LabelCase{"GuillemetsInWestern", DEFAULT_CHARSET, 0x8B, "0x8B '\u2039'"},
                    LabelCase{"ClosingGuillemetInWestern", DEFAULT_CHARSET, 0x9B, "0x9B '\u203A'"},
                    LabelCase{"SymbolFaceDrawsItsOwn", SYMBOL_CHARSET, 0x41, "0x41"}),
    [](const testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.Name); });

// U+2044, U+2030 and U+200E all lie in the General Punctuation block, so neither accepting nor
// refusing the block as a whole would pass.
TEST(Label, GeneralPunctuationIsPrintableButItsFormatControlsAreNot) {
  std::string reason;
  const std::optional<CodePage> macRoman = CodePage::Named("MACINTOSH", reason);
  ASSERT_TRUE(macRoman.has_value()) << reason;
  EXPECT_EQ(CodeLabel(*macRoman, 0xDA), "0xDA '\u2044'");  // fraction slash
  EXPECT_EQ(CodeLabel(*macRoman, 0xE4), "0xE4 '\u2030'");
  const std::optional<CodePage> cp1256 = CodePage::Named("CP1256", reason);
  ASSERT_TRUE(cp1256.has_value()) << reason;
  EXPECT_EQ(CodeLabel(*cp1256, 0xFD), "0xFD");  // left-to-right mark
}

}  // namespace
