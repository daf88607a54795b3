// SPDX-License-Identifier: MIT
#include "Bdf.h"
#include "Bitmap.h"
#include "Capture.h"
#include "FontFace.h"
#include "ContainerCheck.h"
#include "ContainerFonts.h"
#include "GfxFont.h"
#include "Psf.h"
#include "StrictReaders.h"

#include "FileBytes.h"
#include "FreeTypeOracle.h"
#include "SfntTables.h"
#include "TestFonts.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// The view borrows the vector's storage, so the outcome whose bytes are passed here must outlive
// the read. That is why the tests keep each outcome in a named local.
std::string_view Text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Every glyph read back, drawn into a cell from the baseline, equals the capture's.
void ExpectCapturedPixels(const ReadFont& read, const FontImage& image, int originColumn, int baseline, int firstCode) {
  std::vector<std::uint8_t> cell(image.GlyphBytes());
  for (std::size_t g = 0; g < read.Glyphs.size(); ++g) {
    // Glyphs read back are numbered from 0 whatever range was written. With firstCode 0x20, glyph
    // 1 is compared with the captured cell of code 0x21.
    const int code = firstCode + static_cast<int>(g);
    // A fatal assertion inside a helper ends the helper but not the test that called it, which
    // goes on with its next statement. The streamed code tells which glyph failed.
    ASSERT_TRUE(DrawIntoCell(read.Glyphs[g], image.CellWidth, image.CellHeight, baseline, cell.data(),
                             originColumn))
        << code;
    ASSERT_TRUE(std::equal(cell.begin(), cell.end(), image.Glyph(code))) << "code " << code;
  }
}

// Each case captures its own font before the test body runs. The tests encode that one capture,
// read the bytes back with a strict reader and compare the result with the capture itself, so no
// reference files are needed.
class ContainerRoundTrip : public testing::TestWithParam<ContainerFontCase> {
protected:
  void SetUp() override {
    font_ = CaptureContainerFont(GetParam());
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can index codes 0
    // to 255 without checking the table again.
    ASSERT_EQ(font_.Image.Codes, GlyphCount);
  }
  ContainerFont font_;
};

TEST_P(ContainerRoundTrip, BdfHoldsEveryGlyphCroppedFromTheBaselineWithItsAdvance) {
  const ContainerOutcome bdf = EncodeBdf(font_.Image, font_.Face);
  ASSERT_TRUE(bdf.Ok()) << bdf.Error;
  ReadFont read;
  std::string error;
  ASSERT_TRUE(ReadBdfStrictly(Text(bdf.Bytes), read, error)) << error;
  // Fatal on purpose: the loop below indexes the glyphs by code and would run off the end of a
  // shorter list.
  ASSERT_EQ(read.Glyphs.size(), 256u);
  EXPECT_EQ(read.Ascent, font_.Image.Baseline);
  // The baseline splits the cell into ascent and descent. A cell 16 rows high with its baseline at
  // 12 must give 12 and 4.
  EXPECT_EQ(read.Ascent + read.Descent, font_.Image.CellHeight);
  // Presence is tested before the values are, because the lookups with [] further down add an
  // empty entry for a key that is absent.
  for (const char* property : {"PIXEL_SIZE", "POINT_SIZE", "RESOLUTION_X", "RESOLUTION_Y", "FAMILY_NAME",
                               "WEIGHT_NAME", "SLANT", "SPACING", "DEFAULT_CHAR", "CHARSET_REGISTRY",
                               "CHARSET_ENCODING"})
    EXPECT_TRUE(read.Properties.contains(property)) << property;
  EXPECT_EQ(read.Properties["CHARSET_REGISTRY"], "ISO10646");
  EXPECT_EQ(read.Properties["PIXEL_SIZE"], std::to_string(font_.Face.PixelSize));
  EXPECT_EQ(read.Properties["WEIGHT_NAME"], font_.Face.Bold ? "Bold" : "Medium");
  // Oblique counts only within an italic face: upright gives R, italic I, and italic with Oblique
  // set O.
  EXPECT_EQ(read.Properties["SLANT"], font_.Face.Italic ? (font_.Face.Oblique ? "O" : "I") : "R");
  const auto points = ContainerCodePoints(font_.Face.Encoding);
  for (int code = 0; code < GlyphCount; ++code) {
    const ReadGlyph& glyph = read.Glyphs[static_cast<std::size_t>(code)];
    EXPECT_EQ(glyph.Advance, font_.Image.Metrics[static_cast<std::size_t>(code)].Advance) << code;
    // A BDF glyph is numbered by its character, not by its byte. In code page 1252 the glyph for
    // byte 0x80 must carry 8364, the euro sign's code point.
    EXPECT_EQ(glyph.Encoding, static_cast<long>(points[code])) << code;
    const InkBox ink = font_.Image.Metrics[static_cast<std::size_t>(code)].Ink;
    EXPECT_EQ(glyph.Width, ink.Width) << code;  // cropped to the ink, no more
    EXPECT_EQ(glyph.Height, ink.Height) << code;
  }
  // BDF boxes are placed relative to the pen's origin, so drawing them back into the cell needs
  // the origin's column, InkShift, and the baseline's row.
  ExpectCapturedPixels(read, font_.Image, font_.Image.InkShift, font_.Image.Baseline, 0);
}

TEST_P(ContainerRoundTrip, PsfHoldsEveryCellAndTheCodePagesCharacters) {
  // A PSF1 glyph row is one byte, so that version can hold a font only when its cell is exactly 8
  // pixels wide. PSF2 takes the other widths too.
  const bool narrow = font_.Image.CellWidth == 8;
  for (const PsfVersion version : {PsfVersion::Psf2, PsfVersion::Psf1}) {
    const ContainerOutcome psf = EncodePsf(font_.Image, font_.Face, version);
    // The refusal is part of what is tested: there must be no partial bytes, and the message must
    // name the width limit. With nothing to read back, the loop then moves on.
    if (version == PsfVersion::Psf1 && !narrow) {
      EXPECT_FALSE(psf.Ok());
      EXPECT_TRUE(psf.Bytes.empty());
      EXPECT_NE(psf.Error.find("8 pixels wide"), std::string::npos) << psf.Error;
      continue;
    }
    ASSERT_TRUE(psf.Ok()) << psf.Error;
    ReadFont read;
    std::string error;
    ASSERT_TRUE(ReadPsfStrictly(Text(psf.Bytes), read, error)) << error;
    ASSERT_EQ(read.Glyphs.size(), 256u);
    EXPECT_EQ(read.CellWidth, font_.Image.CellWidth);
    EXPECT_EQ(read.CellHeight, font_.Image.CellHeight);
    const auto points = ContainerCodePoints(font_.Face.Encoding);
    // Comparing whole lists makes a second character for a glyph as much a failure as a missing
    // one.
    for (int code = 0; code < GlyphCount; ++code)
      EXPECT_EQ(read.Glyphs[static_cast<std::size_t>(code)].Characters, std::vector<char32_t>{points[code]}) << code;
    // PSF stores whole cells rather than cropped boxes, so each glyph goes back at column 0 and
    // row 0 with no shift for origin or baseline.
    ExpectCapturedPixels(read, font_.Image, 0, 0, 0);
  }
}

TEST_P(ContainerRoundTrip, GfxHoldsTheRangeCroppedToInkFromTheBaseline) {
  // The ranges are printable ASCII, the full table, and a single code, where first equals last and
  // an off-by-one in the count would show.
  for (const GfxRange range : {GfxRange{0x20, 0x7E}, GfxRange{0, 255}, GfxRange{0xC0, 0xC0}}) {
    const ContainerOutcome gfx = EncodeGfx(font_.Image, font_.Face, "test_font", range);
    ASSERT_TRUE(gfx.Ok()) << gfx.Error;
    ReadFont read;
    std::string error;
    ASSERT_TRUE(ReadGfxStrictly(Text(gfx.Bytes), read, error)) << error;
    EXPECT_EQ(read.First, range.First);
    EXPECT_EQ(read.Last, range.Last);
    EXPECT_EQ(read.LineAdvance, font_.Image.CellHeight);
    for (int code = range.First; code <= range.Last; ++code) {
      // Glyphs are stored from the first code of the range, so with 0x20 first, code 0x41 is entry
      // 0x21.
      const ReadGlyph& glyph = read.Glyphs[static_cast<std::size_t>(code - range.First)];
      EXPECT_EQ(glyph.Advance, font_.Image.Metrics[static_cast<std::size_t>(code)].Advance) << code;
      EXPECT_EQ(glyph.Width, font_.Image.Metrics[static_cast<std::size_t>(code)].Ink.Width) << code;
    }
    ExpectCapturedPixels(read, font_.Image, font_.Image.InkShift, font_.Image.Baseline, range.First);
  }
}

// A cell cut down to the ink, as narrow as any width, as a tight cell gives:
// the writers crop to ink or pad rows, so the files hold the same glyphs.
TEST_P(ContainerRoundTrip, ACellOfAnyWidthGivesTheSameGlyphs) {
  const FontImage& full = font_.Image;
  // Starting from 1 keeps the cut cell at least one pixel each way, even for a face without any
  // ink.
  int right = 1, bottom = 1;
  for (const GlyphMetrics& m : full.Metrics) {
    if (m.Ink.Empty()) continue;
    // Left plus Width is the first column past the ink: a box at column 2 and 5 wide needs a cell
    // 7 wide.
    right = std::max(right, m.Ink.Left + m.Ink.Width);
    bottom = std::max(bottom, m.Ink.Top + m.Ink.Height);
  }
  // Only columns on the right and rows at the bottom are removed, so the ink boxes, the origin
  // shift and the baseline copied from the full image stay correct.
  FontImage cut = full;
  cut.CellWidth = right;
  // The baseline has to stay within the cell. If the lowest ink ends at row 10 and the baseline is
  // 12, the cell keeps 12 rows.
  cut.CellHeight = std::max(bottom, full.Baseline);
  // This has to follow the two assignments above, since the bytes per glyph come from the new cell
  // size.
  cut.Pixels.assign(static_cast<std::size_t>(cut.Codes) * cut.GlyphBytes(), 0);
  // Source and target rows have different strides. Cutting a cell from 10 to 7 columns, row 2 is
  // read from offset 20 and written to offset 14.
  for (int code = 0; code < cut.Codes; ++code)
    for (int y = 0; y < cut.CellHeight; ++y)
      std::copy_n(full.Glyph(code) + y * full.CellWidth, cut.CellWidth, cut.Glyph(code) + y * cut.CellWidth);
  std::string error;
  EXPECT_TRUE(CheckContainersRoundTrip(cut, font_.Face, 0x20, 0xFF, error)) << error << " in a cell of " << cut.CellWidth
                                                                            << "x" << cut.CellHeight;
  // The round trip above measures the cut image only against itself. Encoding the full image as
  // well shows whether the cut changed any glyph's pixels or position.
  const ContainerOutcome bdf = EncodeBdf(cut, font_.Face), fullBdf = EncodeBdf(full, font_.Face);
  ASSERT_TRUE(bdf.Ok() && fullBdf.Ok());
  // Only the descent, which the cell's height gives, may differ.
  ReadFont a, b;
  ASSERT_TRUE(ReadBdfStrictly(Text(bdf.Bytes), a, error) && ReadBdfStrictly(Text(fullBdf.Bytes), b, error)) << error;
  for (std::size_t g = 0; g < a.Glyphs.size(); ++g) {
    EXPECT_EQ(a.Glyphs[g].Pixels, b.Glyphs[g].Pixels) << g;
    EXPECT_EQ(a.Glyphs[g].Left, b.Glyphs[g].Left) << g;
    EXPECT_EQ(a.Glyphs[g].Top, b.Glyphs[g].Top) << g;
  }
}

// GoogleTest builds the test names from these strings, so each case name must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faces, ContainerRoundTrip, testing::ValuesIn(ContainerFontCases()),
                         [](const testing::TestParamInfo<ContainerFontCase>& info) { return info.param.Name; });

// A table made up to the writers' limits: every code of a cell full of ink.
FontImage FullInk(int width, int height, int advance) {
  FontImage image;
  image.CellWidth = width;
  image.CellHeight = height;
  image.Codes = GlyphCount;
  // Half of the ink lies above the baseline and half below. A height of 64 gives 32, which is the
  // -32 offset expected in the GFX glyph row tested below.
  image.Baseline = height / 2;
  image.Pixels.assign(static_cast<std::size_t>(GlyphCount) * image.GlyphBytes(), 1);
  // The ink box covers the full cell to agree with the pixels. A test that blanks a glyph has to
  // change both.
  image.Metrics.assign(GlyphCount, GlyphMetrics{advance, InkBox{0, 0, width, height}});
  return image;
}

TEST(GfxLimits, AFontWhoseBitmapOutgrowsSixteenBitOffsetsIsRefusedNotCut) {
  const FontImage image = FullInk(72, 72, 72);  // 648 bytes a glyph
  // All 256 glyphs would need 256 x 648 = 165888 bytes, far more than a 16-bit offset can reach.
  const ContainerOutcome whole = EncodeGfx(image, {}, "big", {0, 255});
  EXPECT_FALSE(whole.Ok());
  EXPECT_TRUE(whole.Bytes.empty());
  EXPECT_NE(whole.Error.find("65536"), std::string::npos) << whole.Error;
  // 101 glyphs of 648 bytes fit (65448), 102 do not.
  EXPECT_TRUE(EncodeGfx(image, {}, "big", {0, 100}).Ok());
  // 102 x 648 = 66096, the first count to pass 65536.
  EXPECT_FALSE(EncodeGfx(image, {}, "big", {0, 101}).Ok());
}

// 128 glyphs of 64 x 64 pixels fill the 65536 bytes that 16-bit offsets reach
// exactly; the codes after them are blank.
TEST(GfxLimits, ABitmapOfExactly65536BytesIsValid) {
  FontImage image = FullInk(64, 64, 64);
  const ContainerOutcome gfx = EncodeGfx(image, {}, "full", {0, 127});
  ASSERT_TRUE(gfx.Ok()) << gfx.Error;
  ReadFont read;
  std::string error;
  ASSERT_TRUE(ReadGfxStrictly(Text(gfx.Bytes), read, error)) << error;
  ASSERT_EQ(read.Glyphs.size(), 128u);
  EXPECT_EQ(read.Glyphs.back().Pixels, std::vector<std::uint8_t>(64 * 64, 1));
  // The last glyph starts at 127 x 512 = 65024, which still fits in 16 bits although the bitmap
  // ends at 65536. The match covers the writer's column spacing too, so a change of layout in the
  // output needs a change here.
  EXPECT_NE(Text(gfx.Bytes).find("{65024,  64,  64,  64,    0,  -32}, /* 0x7F */"), std::string_view::npos);
}

TEST(GfxLimits, ABlankGlyphAfterAFullBitmapIsRefusedForItsOffset) {
  FontImage image = FullInk(64, 64, 64);
  // Pixels and ink box are cleared together, so from code 128 on the glyphs need no bitmap bytes
  // at all.
  for (int code = 128; code < GlyphCount; ++code) {
    std::fill_n(image.Glyph(code), image.GlyphBytes(), 0);
    image.Metrics[static_cast<std::size_t>(code)].Ink = {};
  }
  // Glyph 0x80 adds no bytes, yet its entry would still record where it starts. After 128 glyphs
  // of 512 bytes that is 65536, one more than the field holds.
  const ContainerOutcome gfx = EncodeGfx(image, {}, "full", {0, 128});
  EXPECT_FALSE(gfx.Ok());
  EXPECT_TRUE(gfx.Bytes.empty());
  EXPECT_NE(gfx.Error.find("code 0x80 would start at byte 65536 of the bitmap, past the 65535"), std::string::npos)
      << gfx.Error;
  EXPECT_FALSE(EncodeGfx(image, {}, "full", {0, 255}).Ok());
  // Leaving out code 0 frees 512 bytes: 127 full glyphs end at 65024, an offset the blank glyphs
  // after them can hold.
  EXPECT_TRUE(EncodeGfx(image, {}, "full", {1, 255}).Ok());
}

TEST(GfxLimits, AnAdvanceBeyondEightBitsIsRefused) {
  // The advance is stored in an unsigned byte, so 256 is the first value that does not fit and 255
  // the last that does. One 8 x 8 glyph keeps the bitmap far from its own limit.
  const ContainerOutcome gfx = EncodeGfx(FullInk(8, 8, 256), {}, "wide", {0x41, 0x41});
  EXPECT_FALSE(gfx.Ok());
  EXPECT_NE(gfx.Error.find("xAdvance"), std::string::npos) << gfx.Error;
  EXPECT_TRUE(EncodeGfx(FullInk(8, 8, 255), {}, "wide", {0x41, 0x41}).Ok());
}

TEST(ContainerInput, AFileReadBackWithoutMetricsIsRefusedByEveryWriter) {
  FontImage image = FullInk(8, 8, 8);
  // Pixels and cell size stay valid, so the missing metrics are the one thing the writers can
  // object to.
  image.Metrics.clear();
  EXPECT_FALSE(EncodeBdf(image, {}).Ok());
  EXPECT_FALSE(EncodePsf(image, {}, PsfVersion::Psf2).Ok());
  EXPECT_FALSE(EncodeGfx(image, {}, "f", {}).Ok());
}

TEST(ContainerInput, AnInkBoxOutsideTheCellIsRefused) {
  FontImage image = FullInk(8, 8, 8);
  // Five columns starting at column 4 end at 9 in a cell 8 wide, one column too far, while the
  // height still fits.
  image.Metrics[0x41].Ink = {4, 0, 5, 8};
  const ContainerOutcome bdf = EncodeBdf(image, {});
  EXPECT_FALSE(bdf.Ok());
  EXPECT_NE(bdf.Error.find("code 0x41 lies outside the cell"), std::string::npos) << bdf.Error;
}

TEST(ContainerInput, BlankGlyphsKeepTheirAdvanceWithAnEmptyBox) {
  // The advance of 5 differs from the cell width of 8, so a writer that used the cell width for
  // blank glyphs would be caught.
  FontImage image = FullInk(8, 8, 5);
  std::fill(image.Pixels.begin(), image.Pixels.end(), 0);
  for (GlyphMetrics& m : image.Metrics) m.Ink = {};
  const ContainerOutcome bdf = EncodeBdf(image, {});
  ASSERT_TRUE(bdf.Ok()) << bdf.Error;
  ReadFont read;
  std::string error;
  ASSERT_TRUE(ReadBdfStrictly(Text(bdf.Bytes), read, error)) << error;
  for (const ReadGlyph& glyph : read.Glyphs) {
    EXPECT_EQ(glyph.Advance, 5);
    EXPECT_EQ(glyph.Width, 0);
    EXPECT_EQ(glyph.Height, 0);
  }
  // With no ink in any glyph the bitmap has nothing to hold, and the file must still be one the
  // strict reader accepts.
  const ContainerOutcome gfx = EncodeGfx(image, {}, "blank", {});
  ASSERT_TRUE(gfx.Ok()) << gfx.Error;
  ASSERT_TRUE(ReadGfxStrictly(Text(gfx.Bytes), read, error)) << error;
}

// DEFAULT_CHAR names the space by its character, wherever the code page puts it.
TEST(BdfProperties, TheDefaultCharacterIsTheSpaceWhereverItsCodeIs) {
  std::string reason;
  // IBM037 is an EBCDIC page with its space at 0x40. The property must be 32 there as well, since
  // it gives the character's number and not the byte.
  for (const auto& [name, spaceCode] : {std::pair{"CP1252", 0x20}, std::pair{"IBM037", 0x40}, std::pair{"CP866", 0x20}}) {
    const std::optional<CodePage> page = CodePage::Named(name, reason);
    ASSERT_TRUE(page.has_value()) << reason;
    FaceDescription face;
    face.Encoding = *page;
    const ContainerOutcome bdf = EncodeBdf(FullInk(8, 8, 8), face);
    ASSERT_TRUE(bdf.Ok()) << bdf.Error;
    ReadFont read;
    std::string error;
    ASSERT_TRUE(ReadBdfStrictly(Text(bdf.Bytes), read, error)) << error;
    EXPECT_EQ(read.Properties["DEFAULT_CHAR"], "32") << name;
    EXPECT_EQ(read.Glyphs[static_cast<std::size_t>(spaceCode)].Encoding, 32) << name;
  }
}

// A symbol face's codes name no character; its glyph at 0x20 is its space.
TEST(BdfProperties, WithoutASpaceTheDefaultCharacterIsTheGlyphAtCode0x20) {
  FaceDescription face;
  face.Encoding = CodePage(SYMBOL_CHARSET);
  const ContainerOutcome bdf = EncodeBdf(FullInk(8, 8, 8), face);
  ASSERT_TRUE(bdf.Ok()) << bdf.Error;
  ReadFont read;
  std::string error;
  ASSERT_TRUE(ReadBdfStrictly(Text(bdf.Bytes), read, error)) << error;
  // A code without a character is numbered from FallbackCodePoints, so the glyph at 0x20 is found
  // under that sum. A plain 32 would name a glyph that this file does not contain.
  EXPECT_EQ(read.Properties["DEFAULT_CHAR"], std::to_string(FallbackCodePoints + 0x20));
}

struct SpacingCase {
  const char* Name;
  ContainerFontCase Font;
  const char* Spacing;  // XLFD: C a cell font, M one advance with ink past it, P proportional
  // GoogleTest prints a failing parameter through this operator; without it the output would be
  // the struct's raw bytes.
  friend std::ostream& operator<<(std::ostream& out, const SpacingCase& c) { return out << c.Name; }
};

class BdfSpacing : public testing::TestWithParam<SpacingCase> {};

TEST_P(BdfSpacing, TellsACellFontAMonospaceFontAndAProportionalOneApart) {
  const ContainerFont font = CaptureContainerFont(GetParam().Font);
  ASSERT_EQ(font.Image.Codes, GlyphCount);
  const ContainerOutcome bdf = EncodeBdf(font.Image, font.Face);
  ASSERT_TRUE(bdf.Ok()) << bdf.Error;
  ReadFont read;
  std::string error;
  ASSERT_TRUE(ReadBdfStrictly(Text(bdf.Bytes), read, error)) << error;
  EXPECT_EQ(read.Properties["SPACING"], GetParam().Spacing);
  const std::string name = BdfFontName(font.Image, font.Face);
  // In an XLFD name the spacing letter follows the two resolution fields, here 96 and 96. Checking
  // the name as well as the property keeps the two from drifting apart.
  EXPECT_NE(name.find(std::string("-96-96-") + GetParam().Spacing + "-"), std::string::npos) << name;
}

// The letters depend on how far the ink reaches at the given size, so changing a font's size here
// can change the letter to expect.
INSTANTIATE_TEST_SUITE_P(
    Faces, BdfSpacing,
    testing::Values(
        SpacingCase{"TerminusStrike", {"Terminus", "Terminus", 6, {}, DEFAULT_CHARSET, nullptr}, "C"},
        SpacingCase{"LiberationMono", {"LiberationMono", "Liberation Mono", 12, {}, DEFAULT_CHARSET, nullptr}, "C"},
        // One advance, but some glyphs' ink reaches past it.
        SpacingCase{"DejaVuSansMono", {"DejaVuSansMono", "DejaVu Sans Mono", 10, {}, DEFAULT_CHARSET, nullptr}, "M"},
        SpacingCase{"LiberationSerif", {"LiberationSerif", "Liberation Serif", 14, {}, DEFAULT_CHARSET, nullptr}, "P"}),
    [](const testing::TestParamInfo<SpacingCase>& info) { return std::string(info.param.Name); });

// setfont (kbd) loads glyphs of at most 32 x 32 pixels ("Bad character width",
// "Bad character height"); the file is written, with a warning.
TEST(PsfWarnings, ACellLargerThanTheConsoleLoadsIsWrittenWithAWarning) {
  // 32 x 32 is the largest cell without a warning. The cases 40 x 16 and 8 x 40 pass the limit in
  // one direction each, so both width and height are shown to count.
  for (const auto& [width, height, warned] :
       {std::tuple{32, 32, false}, std::tuple{40, 16, true}, std::tuple{8, 40, true}, std::tuple{8, 16, false}}) {
    const ContainerOutcome psf = EncodePsf(FullInk(width, height, width), {}, PsfVersion::Psf2);
    ASSERT_TRUE(psf.Ok()) << psf.Error;
    EXPECT_FALSE(psf.Bytes.empty());
    const std::string cell = std::to_string(width) + "x" + std::to_string(height);
    EXPECT_EQ(psf.Warnings.size(), warned ? 1u : 0u) << cell;
    if (warned) {
      EXPECT_NE(psf.Warnings[0].find("cell " + cell + " is larger than the 32x32"), std::string::npos);
    }
  }
  const ContainerOutcome psf1 = EncodePsf(FullInk(8, 40, 8), {}, PsfVersion::Psf1);
  ASSERT_TRUE(psf1.Ok()) << psf1.Error;
  ASSERT_EQ(psf1.Warnings.size(), 1u);
  EXPECT_NE(psf1.Warnings[0].find("PSF1"), std::string::npos) << psf1.Warnings[0];
}

TEST(PackPixels, TakesAnyNonZeroPixelAsInkFirstPixelInTheTopBitAndPadsTheLastByte) {
  // Ink sits at pixels 0, 7, 9, 16 and 17. Bits 0 and 7 from the top make 0x81, pixel 9 makes
  // 0x40, and the last three pixels, 1 1 0, make 0xC0 once padded.
  const std::vector<std::uint8_t> pixels{1, 0, 0, 0, 0, 0, 0, 7, 0, 255, 0, 0, 0, 0, 0, 0, 1, 1, 0};
  // Count 9 ends just before the ink at pixel 9, so its second byte must be 0x00; a packer that
  // read past the count would give 0x40. Count 0 must write nothing.
  for (const auto& [count, expected] : std::vector<std::pair<int, std::vector<std::uint8_t>>>{
           {19, {0x81, 0x40, 0xC0}}, {16, {0x81, 0x40}}, {9, {0x81, 0x00}}, {3, {0x80}}, {0, {}}}) {
    // The longest result is 3 bytes, so a buffer of 4 filled with a marker always has an untouched
    // byte at index n to show an overrun.
    std::vector<std::uint8_t> out(4, 0xEE);
    const std::size_t n = PackPixels(pixels.data(), count, out.data());
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n)), expected) << count;
    EXPECT_EQ(out[n], 0xEE) << "wrote past its bytes, count " << count;
  }
}

TEST(ContainerCodePoints, ControlsAndUndefinedCodesTakeThePrivateUseAreaAndNothingCollides) {
  for (const CharsetInfo& info : KnownCharsets()) {
    const CodePage page(info.Charset);
    const auto points = ContainerCodePoints(page);
    std::set<char32_t> seen;
    for (int code = 0; code < GlyphCount; ++code) {
      const auto byte = static_cast<std::uint8_t>(code);
      ASSERT_NE(points[code], NoCodePoint) << info.Key << " " << code;
      // Insertion reports false for a value already present, so two codes sharing one code point
      // fail here. Readers find glyphs by that number and could not tell the two apart.
      EXPECT_TRUE(seen.insert(points[code]).second) << info.Key << " " << code;
      // Codes below 32 take the fallback even where the page defines them: code 5 becomes
      // FallbackCodePoints + 5. Adding the code itself keeps these values distinct from one
      // another.
      if (code < 32 || !page.Defined(byte))
        EXPECT_EQ(points[code], FallbackCodePoints + static_cast<char32_t>(code)) << info.Key << " " << code;
      else
        EXPECT_EQ(points[code], page.ToUnicode(byte)) << info.Key << " " << code;
    }
  }
}

// Found by the capture fuzzer: a damaged face whose line metrics put the
// baseline outside the cell it is captured in. Every container refused the
// capture. The file is the fuzzer's input: three bytes that chose the font
// (16 pt as a cell height, underlined and struck out, the symbol charset),
// then the face.
TEST(DamagedLineMetrics, BaselineStaysInsideTheCellSoEveryContainerTakesTheCapture) {
  const std::vector<std::uint8_t> input = BytesOf(ReadWholeFile(TestDataFile("fuzz/capture-baseline-outside-cell.bin")));
  // The size is unsigned, so subtracting 3 from a shorter input would wrap round to a huge span;
  // the test has to stop here first.
  ASSERT_GT(input.size(), 3u);
  TFont font;
  font.SetSize(16);
  // SetSize leaves a negative height, which means the character height. Turning the sign makes it
  // a cell height, so this must come after SetSize.
  font.Height = -font.Height;
  font.Style = {fsUnderline, fsStrikeOut};
  font.Charset = SYMBOL_CHARSET;
  const CaptureOutcome outcome = CaptureGlyphs(font, std::span(input.data() + 3, input.size() - 3));
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  const FontImage image = SnapshotGlyphs();
  // The capture is held in state shared between tests. It is copied into the local image first and
  // then cleared, before any check below can fail.
  ClearGlyphs();
  EXPECT_GE(image.Baseline, 0);
  // A baseline equal to the cell height is valid: it means there are no rows below the baseline
  // and the descent is 0.
  EXPECT_LE(image.Baseline, image.CellHeight);
  std::string error;
  EXPECT_TRUE(CheckContainersRoundTrip(image, DescribeFace(outcome.Face, 16, CodePage(font.Charset), "damaged"),
                                       0x20, 0x7E, error))
      << error;
}

// A face whose hhea line metrics put the baseline above the top of its line
// or below its bottom (the OS/2 win metrics zeroed, so they are the ones
// used): the cell still holds every ink pixel, each glyph as FreeType draws
// it from the baseline, and every container takes the capture.
struct LineMetricsCase {
  const char* Name;
  int Ascender, Descender;  // hhea, in DejaVu Sans's 2048 units per em; the descender is negative below
  friend std::ostream& operator<<(std::ostream& out, const LineMetricsCase& c) { return out << c.Name; }
};

class DamagedHheaMetrics : public testing::TestWithParam<LineMetricsCase> {};

TEST_P(DamagedHheaMetrics, KeepEveryInkPixelAndEveryContainerTakesTheCapture) {
  FaceBytes face = BytesOf(ReadWholeFile(DejaVuSansFile));
  ASSERT_FALSE(face.empty());
  // Both spans point into the face's own bytes, so the edits below change the font in place. The
  // vector must not grow or shrink while they are in use.
  const std::span<std::uint8_t> os2 = SfntTable(face, "OS/2"), hhea = SfntTable(face, "hhea");
  PutSfnt16(os2, 74, 0);  // usWinAscent
  PutSfnt16(os2, 76, 0);  // usWinDescent
  PutSfnt16(hhea, 4, GetParam().Ascender);
  PutSfnt16(hhea, 6, GetParam().Descender);
  const TFont font = MakeFontInPoints("", 12);

  TBitmap surface;
  surface.SetWidth(SurfaceSize);
  surface.SetHeight(SurfaceSize);
  surface.Canvas().Font = font;
  surface.Canvas().Face = FontFace::FromBytes(face);
  const int lineBaseline = surface.Canvas().Baseline(), lineHeight = surface.Canvas().TextExtent("A").cy;
  // This guards the test itself: if the altered metrics did not move the baseline out of the line,
  // the checks below would pass without trying the case.
  ASSERT_TRUE(lineBaseline < 0 || lineBaseline > lineHeight)
      << "the baseline, row " << lineBaseline << ", lies inside the line, so nothing is tried";

  const CaptureOutcome outcome = CaptureGlyphs(font, face);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  const FontImage image = SnapshotGlyphs();
  ClearGlyphs();
  EXPECT_GE(image.Baseline, 0);
  EXPECT_LE(image.Baseline, image.CellHeight);
  const FreeTypeOracle freeType(outcome.Face, face);
  for (int code = 0x20; code < 0x7F; ++code) {
    int outside = 0;
    const std::vector<std::uint8_t> expected = freeType.Cell(static_cast<char32_t>(code), image.CellWidth,
                                                             image.CellHeight, image.InkShift, image.Baseline, outside);
    // The comparison that follows covers only the cell, so ink cut off at its edge would go
    // unnoticed. The count of pixels falling outside must therefore be 0 first.
    ASSERT_EQ(outside, 0) << code;
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), image.Glyph(code))) << code;
  }
  std::string error;
  EXPECT_TRUE(CheckContainersRoundTrip(image, DescribeFace(outcome.Face, 12, CodePage(DEFAULT_CHARSET), "damaged"),
                                       0x20, 0x7E, error))
      << error;
}

INSTANTIATE_TEST_SUITE_P(Faces, DamagedHheaMetrics,
                         testing::Values(LineMetricsCase{"BaselineAboveTheCell", -1000, -3000},
                                         LineMetricsCase{"BaselineBelowTheCell", 4000, 3000}),
                         [](const testing::TestParamInfo<LineMetricsCase>& info) { return std::string(info.param.Name); });

}  // namespace

namespace {

TEST(ContainerCodePoints, ThePcsPicturesAreRealCharactersAndCodeZeroStaysInThePrivateUseArea) {
  const CodePage oem(OEM_CHARSET);
  const CodePage pc = oem.WithPcGraphics();
  const auto plain = ContainerCodePoints(oem), pictures = ContainerCodePoints(pc);
  // Code 0 has no picture even with the PC graphics added, so it keeps the first fallback value.
  EXPECT_EQ(pictures[0], FallbackCodePoints);
  for (int code = 1; code < GlyphCount; ++code) {
    // The pictures replace codes 0x01 to 0x1F and 0x7F; the remaining codes must come out the same
    // from both pages.
    const bool picture = code < 0x20 || code == 0x7F;
    if (picture) {
      EXPECT_EQ(pictures[code], pc.ToUnicode(static_cast<std::uint8_t>(code))) << code;
      // iconv's code page 437 names 0x7F DELETE, a character of its own.
      EXPECT_EQ(plain[code], code == 0x7F ? U'\x7F' : FallbackCodePoints + static_cast<char32_t>(code)) << code;
    } else {
      EXPECT_EQ(pictures[code], plain[code]) << code;
    }
  }
  // The loop compares the result with the page's own conversion, so a fault common to both would
  // pass it. These two fixed characters, the smiling face and the house, tie the mapping to known
  // values.
  EXPECT_EQ(pictures[0x01], U'\u263A');
  EXPECT_EQ(pictures[0x7F], U'\u2302');
}

}  // namespace
