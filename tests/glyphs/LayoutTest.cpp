// SPDX-License-Identifier: MIT
#include "FontFile.h"
#include "Layout.h"
#include "FileBytes.h"
#include "GlyphTables.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Asks the rule for ink by code, x and y, and snapshots the resulting table while the temporary
// that owns it is still alive.
FontImage MakeImage(int width, int height, const PixelRule& ink) {
  return SnapshotGlyphs(HandMadeTable(width, height, ink).Entries());
}

// The rule ignores its arguments and takes the next random bit, so a pixel depends on the order of
// the calls. The same size and seed give the same picture again.
FontImage Noise(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  return MakeImage(width, height, [&random](int, int, int) { return (random() & 1) != 0; });
}

std::string NameOf(FontLayout layout) {
  std::string name(LayoutSpecOf(layout).Name);
  // Test names allow no hyphen, so "rows-lsb" becomes "rows_lsb".
  for (char& c : name) c = c == '-' ? '_' : c;
  return name;
}

std::string LayoutTestName(const testing::TestParamInfo<FontLayout>& info) { return NameOf(info.param); }

// Taken from the layout unit's own list, so a layout added there is tested at once, and RowOf
// throws until the table below has a row for it.
std::vector<FontLayout> AllLayouts() {
  std::vector<FontLayout> all;
  for (const LayoutSpec& spec : Layouts()) all.push_back(spec.Id);
  return all;
}

// The table of layouts, each offset written out as a formula of its own, so
// the layout unit's general description is checked against it.
struct TableRow {
  FontLayout Layout;
  const char* Formula;
  const char* Formula16x16;
  // Byte offset from the start of the whole file, not of the glyph's record.
  std::function<std::size_t(int w, int c, int code, int x, int y)> Offset;
  // Bit number within that byte, 0 being the least significant.
  std::function<int(int x, int y)> Bit;
};

const std::vector<TableRow>& Table() {
  // Built once and kept, so the references RowOf hands out stay valid. For code 0x41, pixel 9,3 in
  // a 16 x 16 cell, Strips gives 65 * 32 + 1 * 16 + 3 = 2099 and bit 6, while Rows gives 65 * 32 +
  // 3 * 2 + 1 = 2087 and the same bit.
  static const std::vector<TableRow> rows = {
      {FontLayout::Strips, "c * (W/8) * C + j * C + k", "c * 32 + j * 16 + k",
       [](int w, int c, int code, int x, int y) { return std::size_t(code * (w / 8) * c + (x / 8) * c + y); },
       [](int x, int) { return 7 - x % 8; }},
      {FontLayout::Rows, "c * (W/8) * C + k * (W/8) + j", "c * 32 + k * 2 + j",
       [](int w, int c, int code, int x, int y) { return std::size_t(code * (w / 8) * c + y * (w / 8) + x / 8); },
       [](int x, int) { return 7 - x % 8; }},
      {FontLayout::RowsLsb, "c * (W/8) * C + k * (W/8) + j", "c * 32 + k * 2 + j",
       [](int w, int c, int code, int x, int y) { return std::size_t(code * (w / 8) * c + y * (w / 8) + x / 8); },
       [](int x, int) { return x % 8; }},
      {FontLayout::Pages, "c * W * (C/8) + p * W + x", "c * 32 + p * 16 + x",
       [](int w, int c, int code, int x, int y) { return std::size_t(code * w * (c / 8) + (y / 8) * w + x); },
       [](int, int y) { return y % 8; }},
      {FontLayout::PagesMsb, "c * W * (C/8) + p * W + x", "c * 32 + p * 16 + x",
       [](int w, int c, int code, int x, int y) { return std::size_t(code * w * (c / 8) + (y / 8) * w + x); },
       [](int, int y) { return 7 - y % 8; }},
      {FontLayout::Columns, "c * W * (C/8) + x * (C/8) + p", "c * 32 + x * 2 + p",
       [](int w, int c, int code, int x, int y) { return std::size_t(code * w * (c / 8) + x * (c / 8) + y / 8); },
       [](int, int y) { return y % 8; }},
  };
  return rows;
}

const TableRow& RowOf(FontLayout layout) {
  for (const TableRow& row : Table())
    if (row.Layout == layout) return row;
  throw std::logic_error("layout missing from the test's table");
}

class EveryLayout : public testing::TestWithParam<FontLayout> {};

TEST_P(EveryLayout, StatesTheOffsetFormulaOfTheTable) {
  EXPECT_EQ(OffsetFormula(GetParam()), RowOf(GetParam()).Formula);
  EXPECT_EQ(OffsetFormula(GetParam(), 16, 16), RowOf(GetParam()).Formula16x16);
}

TEST_P(EveryLayout, PutsEachPixelWhereTheTableSays) {
  const TableRow& row = RowOf(GetParam());
  // A square, a wide and a tall cell: with the square alone, width and height could be swapped
  // unnoticed.
  for (const auto& [w, c] : {std::pair{16, 16}, std::pair{24, 8}, std::pair{8, 24}}) {
    for (int code : {0, 1, 0x41, 255}) {
      for (int y = 0; y < c; ++y) {
        for (int x = 0; x < w; ++x) {
          const BitPlace place = PlaceOfPixel(GetParam(), w, c, code, x, y);
          ASSERT_EQ(place, (BitPlace{row.Offset(w, c, code, x, y), row.Bit(x, y)}))
              << w << "x" << c << " code " << code << " pixel " << x << "," << y;
          // The way back must give the same code and pixel, so the two functions are inverses over
          // these cells.
          ASSERT_EQ(PixelOfPlace(GetParam(), w, c, place), (PixelPlace{code, x, y}));
        }
      }
    }
  }
}

TEST_P(EveryLayout, EncodesALonePixelAsItsOneBit) {
  constexpr int W = 24, C = 16;
  // The places include the first pixel of the file, the last pixel of a cell, and pixels on either
  // side of a byte boundary.
  for (const auto& [code, x, y] : {std::tuple{0, 0, 0}, std::tuple{0x41, 9, 3}, std::tuple{0x41, 23, 15},
                                  std::tuple{200, 7, 8}, std::tuple{255, 16, 7}}) {
    const FontImage image = MakeImage(W, C, [&](int cc, int xx, int yy) { return cc == code && xx == x && yy == y; });
    const Bytes bytes = EncodeLayout(image, GetParam());
    ASSERT_EQ(bytes.size(), FontFileSize(W, C));
    const BitPlace place = PlaceOfPixel(GetParam(), W, C, code, x, y);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Every other byte must be zero, so a stray bit anywhere in the file fails. For code 0x41,
      // pixel 9,3, Strips puts 0x40 at offset 65 * 48 + 16 + 3 = 3139.
      const unsigned expected = i == place.Offset ? 1u << place.Bit : 0u;
      ASSERT_EQ(bytes[i], expected) << "offset " << i << " for pixel " << x << "," << y << " of code " << code;
    }
  }
}

TEST_P(EveryLayout, ReadsBackToTheSamePixels) {
  for (const auto& [w, c] : {std::pair{8, 8}, std::pair{16, 16}, std::pair{24, 16}, std::pair{72, 72}}) {
    // The seed comes from the cell size, 2416 for 24 x 16, so each size has its own picture and a
    // failure can be repeated.
    const FontImage image = Noise(w, c, static_cast<unsigned>(w * 100 + c));
    const Bytes bytes = EncodeFontFile(image, GetParam());
    ASSERT_EQ(bytes.size(), FontFileSize(w, c));
    FontImage back;
    ASSERT_EQ(DecodeFontFile(bytes.data(), bytes.size(), w, c, back, GetParam()).Status, ReadStatus::Read);
    EXPECT_EQ(back.CellWidth, w);
    EXPECT_EQ(back.CellHeight, c);
    EXPECT_EQ(back.Codes, GlyphCount);
    // Compared inside EXPECT_TRUE so that a failure names the cell size instead of printing the
    // pixel arrays.
    EXPECT_TRUE(back.Pixels == image.Pixels) << w << "x" << c;
  }
}

// The encoder takes a short cut for tables of 0 and 1 only; any other
// nonzero value is ink too.
TEST_P(EveryLayout, CountsAnyNonzeroPixelAsInk) {
  const FontImage ones = Noise(24, 16, 11);
  FontImage values = ones;
  // Ink pixels get values running from 1 to 255 and round again, never 0, so the set of ink pixels
  // stays that of the first image.
  for (std::size_t i = 0; i < values.Pixels.size(); ++i)
    if (values.Pixels[i] != 0) values.Pixels[i] = static_cast<std::uint8_t>(1 + i % 255);
  EXPECT_TRUE(EncodeLayout(values, GetParam()) == EncodeLayout(ones, GetParam()));
}

TEST_P(EveryLayout, RefusesCellsItCannotCut) {
  // Layouts with vertical bytes need a height that is a multiple of 8, which 12 is not. A width of
  // 12 is refused by all of them.
  const bool pages = LayoutSpecOf(GetParam()).PageBytes;
  EXPECT_EQ(LayoutFitsCell(GetParam(), 8, 12), !pages);
  EXPECT_FALSE(LayoutFitsCell(GetParam(), 12, 16));
  // Exactly the size an 8 x 12 file has, so a refusal can only be about the cell.
  const Bytes bytes(FontFileSize(8, 12));
  FontImage image;
  EXPECT_EQ(DecodeFontFile(bytes.data(), bytes.size(), 8, 12, image, GetParam()).Status,
            pages ? ReadStatus::BadCellSize : ReadStatus::Read);
  // This device never runs out of bytes, so the reader has to stop on size by itself. Where the
  // cell is bad, that is the status reported instead.
  EXPECT_EQ(ReadFontFile("/dev/zero", 8, 12, image, GetParam()).Status,
            pages ? ReadStatus::BadCellSize : ReadStatus::WrongSize);
}

TEST_P(EveryLayout, IsFoundByItsName) {
  const LayoutSpec* spec = FindLayout(LayoutSpecOf(GetParam()).Name);
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(spec->Id, GetParam());
  EXPECT_NE(LayoutNames().find(std::string(spec->Name)), std::string::npos);
}

// The README's table says in its own words what the layout unit says: the
// record order, the bit order and the offset, with x for the product.
TEST_P(EveryLayout, IsDescribedAsTheReadmeTableHasIt) {
  const std::string readme = ReadWholeFile(TestDataFile("../../README.md"));
  const std::string name(LayoutSpecOf(GetParam()).Name);
  // The backticks and bars around the name keep "rows" from matching the row of "rows-lsb".
  const std::size_t row = readme.find("| `" + name + "` | ");
  ASSERT_NE(row, std::string::npos) << "no row for " << name;
  const std::string line = readme.substr(row, readme.find('\n', row) - row);
  std::string formula = OffsetFormula(GetParam());
  // Both strings are three characters long, so positions hold, and a replaced spot no longer
  // matches, which lets the search go on from the same place.
  for (std::size_t at = 0; (at = formula.find(" * ", at)) != std::string::npos;) formula.replace(at, 3, " x ");
  // A README row may point to another layout with "as" instead of repeating its order and offset;
  // the bit order is still checked for it.
  const bool sameAsAbove = line.find("| as `") != std::string::npos;
  if (!sameAsAbove) {
    EXPECT_NE(line.find(RecordOrderText(GetParam())), std::string::npos) << line;
    EXPECT_NE(line.find(formula), std::string::npos) << line << "\nwants " << formula;
  }
  const LayoutSpec& spec = LayoutSpecOf(GetParam());
  const std::string bit = std::string(spec.FirstPixelInBit7 ? "bit 7" : "bit 0") +
                          (spec.PageBytes ? " = top row of the page" : " = leftmost");
  EXPECT_NE(line.find(bit), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Layouts, EveryLayout, testing::ValuesIn(AllLayouts()), LayoutTestName);

TEST(Layouts, AreTheSixOfTheTableInItsOrder) {
  EXPECT_EQ(LayoutNames(), "strips, rows, rows-lsb, pages, pages-msb, columns");
  // Names must match whole and in lower case: neither a shortened name nor a capital letter is
  // accepted.
  EXPECT_EQ(FindLayout("row"), nullptr);
  EXPECT_EQ(FindLayout("Strips"), nullptr);
  EXPECT_EQ(FindLayout(""), nullptr);
}

TEST(Layouts, StripsAreTheFontFileOfTheWindow) {
  const FontImage image = Noise(16, 16, 7);
  // EncodeFontFile without a layout must give the same bytes as Strips.
  EXPECT_TRUE(EncodeLayout(image, FontLayout::Strips) == EncodeFontFile(image));
}

TEST(Layouts, OnlyTheStoredCodesGiveRecords) {
  FontImage image = Noise(8, 16, 3);
  image.Codes = 3;
  // The pixels are cut down along with the count, so the image stays consistent. Three glyphs of 8
  // x 16 then encode to 3 * 16 = 48 bytes.
  image.Pixels.resize(3 * image.GlyphBytes());
  for (const FontLayout layout : AllLayouts()) EXPECT_EQ(EncodeLayout(image, layout).size(), 3u * 16) << NameOf(layout);
  // An image with nothing in it encodes to no bytes.
  EXPECT_TRUE(EncodeLayout(FontImage{}, FontLayout::Pages).empty());
}

// The hand-made fixture glyph, and its bytes in the layouts no other reader
// here takes, worked out by hand.

Bytes HexFile(const std::string& name) {
  std::istringstream in(ReadWholeFile(TestDataFile(name)));
  Bytes bytes;
  std::string line;
  while (std::getline(in, line)) {
    // Lines starting with '#' are remarks. Every other word is read as a hexadecimal byte, and
    // std::stoul throws if it does not begin as a number.
    if (line.starts_with('#')) continue;
    std::istringstream words(line);
    std::string word;
    while (words >> word) bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
  }
  return bytes;
}

FontImage FixtureAt0x41() {
  std::istringstream art(ReadWholeFile(TestDataFile("glyph-8x16.txt")));
  std::vector<std::string> rows;
  for (std::string line; std::getline(art, line);) rows.push_back(line);
  EXPECT_EQ(rows.size(), 16u);
  // Only code 0x41 has ink. A missing row, or one that is not exactly 8 characters, reads as blank
  // instead of being indexed past its end.
  return MakeImage(8, 16, [&rows](int code, int x, int y) {
    return code == 0x41 && static_cast<std::size_t>(y) < rows.size() && rows[y].size() == 8 && rows[y][x] == '#';
  });
}

struct GoldenCase {
  FontLayout Layout;
  const char* File;
};

class HandMadeGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(HandMadeGolden, IsTheRecordOfTheFixtureGlyphBothWays) {
  const Bytes record = HexFile(GetParam().File);
  ASSERT_EQ(record.size(), 16u);
  const FontImage image = FixtureAt0x41();
  Bytes expected(FontFileSize(8, 16), 0);
  // At 8 x 16 a record is 16 bytes, so code 0x41 fills bytes 1040 to 1055 and the rest of the 4096
  // stay zero.
  std::copy(record.begin(), record.end(), expected.begin() + 0x41 * 16);
  EXPECT_TRUE(EncodeFontFile(image, GetParam().Layout) == expected);

  FontImage back;
  // Decoding starts from the hand-worked bytes, not from the encoder's output, so a mistake shared
  // by both directions cannot cancel out.
  ASSERT_EQ(DecodeFontFile(expected.data(), expected.size(), 8, 16, back, GetParam().Layout).Status, ReadStatus::Read);
  EXPECT_TRUE(back.Pixels == image.Pixels);
}

INSTANTIATE_TEST_SUITE_P(Fixture, HandMadeGolden,
                         testing::Values(GoldenCase{FontLayout::PagesMsb, "glyph-8x16.pages-msb.hex"},
                                         GoldenCase{FontLayout::Columns, "glyph-8x16.columns.hex"}),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return NameOf(info.param.Layout); });

}  // namespace

namespace {

// A grey image made by hand: each pixel's value from its code and place.
FontImage GreyImage(int width, int height, int depth, unsigned seed) {
  FontImage image;
  image.CellWidth = width;
  image.CellHeight = height;
  image.Codes = GlyphCount;
  image.Depth = depth;
  // The cell size has to be set before this, as GlyphBytes depends on it. Pixels are kept one to a
  // byte at every depth; packing happens only in the encoder.
  image.Pixels.resize(GlyphCount * image.GlyphBytes());
  std::mt19937 random(seed);
  // Values run from 0 to the top value of the depth, 0 to 15 at depth 4, so every pixel can be
  // packed without loss.
  for (std::uint8_t& pixel : image.Pixels) pixel = static_cast<std::uint8_t>(random() % (TopValue(depth) + 1));
  return image;
}

class GreyRows : public testing::TestWithParam<int> {};

// Row-major, 8 / N pixels a byte, the leftmost in the top bits: the offset
// and shift written out here on their own.
TEST_P(GreyRows, PackEachPixelMostSignificantFirst) {
  const int depth = GetParam();
  for (const auto& [w, c] : {std::pair{8, 8}, std::pair{16, 24}, std::pair{72, 72}}) {
    const FontImage image = GreyImage(w, c, depth, static_cast<unsigned>(w * c + depth));
    const Bytes bytes = EncodeFontFile(image, FontLayout::Rows);
    ASSERT_EQ(bytes.size(), FontFileSize(w, c, depth));
    // 256 glyphs of w * c pixels at depth bits each, divided by 8: at depth 4 an 8 x 8 file has
    // 8192 bytes.
    ASSERT_EQ(bytes.size(), std::size_t(32) * depth * w * c);
    for (int code : {0, 0x41, 255})
      for (int y = 0; y < c; ++y)
        for (int x = 0; x < w; ++x) {
          // At depth 4 in a 16 x 24 cell a row takes 8 bytes, so code 0x41, pixel 5,2 lies at 65 *
          // 8 * 24 + 2 * 8 + 20 / 8 = 12498.
          const std::size_t offset = std::size_t(code) * (w * depth / 8) * c + y * (w * depth / 8) + x * depth / 8;
          // For the same pixel the shift is 8 - 4 - 20 % 8 = 0, the low half of the byte; pixel 4
          // beside it has shift 4, the high half.
          const int shift = 8 - depth - (x * depth) % 8;
          const unsigned value = (bytes[offset] >> shift) & TopValue(depth);
          ASSERT_EQ(value, image.Glyph(code)[y * w + x]) << w << "x" << c << " code " << code << " pixel " << x << "," << y;
        }
  }
}

TEST_P(GreyRows, ReadBackToTheSamePixels) {
  const int depth = GetParam();
  const FontImage image = GreyImage(24, 16, depth, 5);
  const Bytes bytes = EncodeFontFile(image, FontLayout::Rows);
  FontImage back;
  ASSERT_EQ(DecodeFontFile(bytes.data(), bytes.size(), 24, 16, back, FontLayout::Rows, depth).Status, ReadStatus::Read);
  EXPECT_EQ(back.Depth, depth);
  EXPECT_TRUE(back.Pixels == image.Pixels);
  // The depth is left out, so one bit is assumed. At depth 4 the file has 49152 bytes where 12288
  // are expected, and the outcome must report the latter.
  const ReadOutcome oneBit = DecodeFontFile(bytes.data(), bytes.size(), 24, 16, back, FontLayout::Rows);
  EXPECT_EQ(oneBit.Status, ReadStatus::WrongSize) << "read as one bit, the file is N times too long";
  EXPECT_EQ(oneBit.ExpectedSize, FontFileSize(24, 16));
}

TEST_P(GreyRows, TakeAValuePastTheTopAsFullInk) {
  const int depth = GetParam();
  FontImage image = GreyImage(8, 8, depth, 9);
  FontImage clamped = image;
  // This is column 3 of the first row of code 0. At depths 2 and 4 the value 255 is too large for
  // its bits and must not spill into its neighbours; at depth 8 it is the top value itself.
  image.Pixels[3] = 255;
  clamped.Pixels[3] = static_cast<std::uint8_t>(TopValue(depth));
  EXPECT_TRUE(EncodeLayout(image, FontLayout::Rows) == EncodeLayout(clamped, FontLayout::Rows));
}

TEST_P(GreyRows, GoIntoNoLayoutOfVerticalBytesNorIntoRowsLsb) {
  const FontImage image = GreyImage(16, 16, GetParam(), 2);
  for (const LayoutSpec& spec : Layouts()) {
    EXPECT_EQ(LayoutTakesDepth(spec.Id, GetParam()), spec.Id == FontLayout::Rows) << spec.Name;
    // The encoder refuses a depth by returning no bytes, so callers have to look for an empty
    // result.
    EXPECT_EQ(EncodeLayout(image, spec.Id).empty(), spec.Id != FontLayout::Rows) << spec.Name;
    // One bit a pixel must be taken by every layout, so what is refused above is the grey depth
    // alone.
    EXPECT_TRUE(LayoutTakesDepth(spec.Id, 1)) << spec.Name;
  }
  EXPECT_EQ(LayoutNames(GetParam()), "rows");
  // Sized correctly for the grey depth, so the status below comes from the layout and not from a
  // wrong length.
  const Bytes bytes(FontFileSize(16, 16, GetParam()));
  FontImage back;
  EXPECT_EQ(DecodeFontFile(bytes.data(), bytes.size(), 16, 16, back, FontLayout::Strips, GetParam()).Status,
            ReadStatus::BadDepth);
}

INSTANTIATE_TEST_SUITE_P(Depths, GreyRows, testing::Values(2, 4, 8),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bit"; });

// Fixes the wording for people, which has to follow the depth: W/8 becomes W/4, W/2 and, at 8
// bits, plain W without brackets.
TEST(GreyRowsText, SaysTheBytesOfARowAtEachDepth) {
  EXPECT_EQ(OffsetFormula(FontLayout::Rows, 4), "c * (W/2) * C + k * (W/2) + j");
  // 16 pixels at 4 bits are 8 bytes a row, and 16 such rows make a record of 128.
  EXPECT_EQ(OffsetFormula(FontLayout::Rows, 16, 16, 4), "c * 128 + k * 8 + j");
  EXPECT_EQ(OffsetFormula(FontLayout::Rows, 2), "c * (W/4) * C + k * (W/4) + j");
  EXPECT_EQ(OffsetFormula(FontLayout::Rows, 8), "c * W * C + k * W + j");
  EXPECT_EQ(RecordOrderText(FontLayout::Rows, 4), "rows top to bottom; in each, W/2 bytes left to right");
  EXPECT_EQ(BitOrderText(FontLayout::Rows, 4), "4 bits a pixel, the leftmost pixel in bits 7..4");
  EXPECT_EQ(BitOrderText(FontLayout::Rows, 8), "one byte a pixel");
  // 256 glyphs at 4 bits a pixel come to 256 * 4 / 8 = 128 bytes for each pixel of the cell.
  EXPECT_EQ(FontFileSizeText(4), "128 x W x C");
  EXPECT_EQ(FontRecordSizeText(2), "(W/4) x C");
}

}  // namespace
