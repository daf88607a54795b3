// SPDX-License-Identifier: MIT
// Our TFT_eSPI smooth font (.vlw) read back as TFT_eSPI's loader reads it and
// drawn as its drawGlyph places each glyph: the grey capture of a
// proportional face, a monospace one, a Cyrillic set and a one-bit strike
// come back glyph for glyph. The byte layout is pinned on a font small
// enough to spell out, and the limits of the loader's fields are refused.
#include "Capture.h"
#include "CodePage.h"
#include "EmbeddedFonts.h"
#include "FontContainer.h"
#include "VlwCheck.h"
#include "VlwFont.h"
#include "VlwReader.h"

#include "TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Captured faces and small images built in memory are encoded as .vlw files, read back and
// compared with their source. For each captured case the fixture encodes and reads the font once,
// and its tests examine that result: the glyphs, the levels of alpha, the names, and a word drawn
// on a canvas. The layout tests then check exact bytes, the widening of each depth to 8-bit alpha
// and the choice of codes from a code page. The last tests give the encoder values just past its
// fields and expect a refusal.
struct VlwCase {
  const char* Name;
  const char* Family;
  int Points;
  TFontCharset Charset;
  int Depth;
  bool CyrillicSet = false;  // ASCII and the Cyrillic block, kept cropped, in place of the code page
  friend std::ostream& operator<<(std::ostream& out, const VlwCase& c) { return out << c.Name; }
};

const VlwCase Cases[] = {
    {"ProportionalLiberationSerif", "Liberation Serif", 14, DEFAULT_CHARSET, 8},
    {"MonospaceDejaVuSansMono", "DejaVu Sans Mono", 10, DEFAULT_CHARSET, 8},
    {"CyrillicSetDejaVuSans", "DejaVu Sans", 10, RUSSIAN_CHARSET, 8, true},
    {"OneBitTerminusStrike", "Terminus", 12, OEM_CHARSET, 1},
};

struct Captured {
  FontImage Image;
  FaceDescription Face;
};

// Captures a case's font, either as its code page or as a set of characters. The set is ASCII
// followed by the Cyrillic block, which keeps its characters in ascending order.
Captured Capture(const VlwCase& c) {
  const TFont font = MakeFontInPoints(c.Family, c.Points, {}, c.Charset);
  CaptureRequest request;
  request.Depth = c.Depth;
  if (c.CyrillicSet) {
    std::vector<char32_t> characters = CharacterRun(0x20, 0x7E);
    const std::vector<char32_t> cyrillic = CharacterRun(0x400, 0x4FF);
    characters.insert(characters.end(), cyrillic.begin(), cyrillic.end());
    request.Characters = characters;
    request.Cropped = true;
  }
  Captured captured;
  const CaptureOutcome outcome = CaptureImage(font, request, captured.Image);
  // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
  // value. A failed capture therefore goes on to the caller, where the check on Codes stops the
  // test.
  EXPECT_EQ(outcome.Status, CaptureStatus::Captured) << c.Name;
  captured.Face = DescribeFace(outcome.Face, c.Points, CodePage(c.Charset), c.CyrillicSet ? "set" : "script");
  return captured;
}

class VlwFontFile : public testing::TestWithParam<VlwCase> {
protected:
  // Each test starts from read_, the font as the strict reader sees it, not from the encoder's own
  // data.
  void SetUp() override {
    font_ = Capture(GetParam());
    ASSERT_GT(font_.Image.Codes, 0);
    const ContainerOutcome vlw = EncodeVlw(font_.Image, font_.Face);
    ASSERT_TRUE(vlw.Ok()) << vlw.Error;
    std::string error;
    ASSERT_TRUE(ReadVlwStrictly(vlw.Bytes, read_, error)) << error;
  }
  Captured font_;
  VlwFont read_;
};

TEST_P(VlwFontFile, ReadsBackGlyphForGlyphAsTftEspiDrawsThem) {
  std::string error;
  EXPECT_TRUE(CheckVlwRoundTrip(font_.Image, font_.Face, error)) << error;
  // Makes sure that the set really brought Cyrillic in; the round trip alone would also pass on a
  // font of ASCII only.
  if (GetParam().CyrillicSet) {
    EXPECT_GE(VlwGlyphIndex(read_, U'Ж'), 0);
  }
}

TEST_P(VlwFontFile, HoldsGreyAsGreyAndOneBitAsFullInk) {
  // Marks each alpha value that occurs in any glyph's bitmap.
  std::vector<bool> seen(256);
  for (const VlwRecord& r : read_.Records)
    for (std::size_t i = 0; i < static_cast<std::size_t>(r.Width * r.Height); ++i) seen[read_.Bytes[r.Bitmap + i]] = true;
  // Leaves out both ends, 0 and 255, and so counts the partial levels, 1 to 254. A one-bit font
  // must have none of them.
  const auto between = static_cast<int>(std::count(seen.begin() + 1, seen.end() - 1, true));
  EXPECT_TRUE(seen[255]);
  if (GetParam().Depth == 8) {
    EXPECT_GT(between, 100) << "an anti-aliased face draws most levels of alpha";
    EXPECT_TRUE(read_.Smooth);
  } else {
    EXPECT_EQ(between, 0);
    EXPECT_FALSE(read_.Smooth);
  }
}

TEST_P(VlwFontFile, NamesTheFaceAndItsEmAndNoPostScriptFace) {
  EXPECT_EQ(read_.Name, font_.Face.Family + " " + font_.Face.StyleName);
  EXPECT_EQ(read_.PostScriptName, "");
  // The size is the em in pixels, not the points the case asks for.
  EXPECT_EQ(read_.Size, font_.Face.PixelSize);
  EXPECT_EQ(read_.Version, 11);
}

// A word drawn from a cursor past column 0 lands where the capture's
// advances put each glyph, as the same glyphs set side by side from the
// capture's cells.
TEST_P(VlwFontFile, AWordLandsWhereTheCapturesAdvancesPutItsGlyphs) {
  const FontImage& image = font_.Image;
  // The word has to consist of characters the case's font holds, or the search below fails the
  // test.
  const std::u32string word = GetParam().CyrillicSet ? U"Щука" : U"Wavy{g}";
  std::vector<CharacterGlyph> characters;
  std::string error;
  ASSERT_TRUE(CharacterGlyphs(image, font_.Face.Encoding, characters, error)) << error;
  // Glyph cells begin InkShift columns left of the pen, so adding it here puts the first cell at
  // column 3. The canvas is 4 rows taller than a line, 2 of them above it.
  const int start = 3 + image.InkShift, top = 2;
  VlwCanvas drawn(200, read_.YAdvance + 4), expected(200, read_.YAdvance + 4);
  const int end = DrawVlwText(read_, word, start, top, drawn);
  int pen = start;
  for (const char32_t c : word) {
    const auto at = std::find_if(characters.begin(), characters.end(),
                                 [c](const CharacterGlyph& g) { return g.CodePoint == c; });
    ASSERT_NE(at, characters.end());
    const std::vector<std::uint8_t> cell = WidenedCell(image, at->Glyph);
    // The row formula brings the two baselines together: with top 2, ascent 10 and a cell baseline
    // of 12, cell row 3 lands on canvas row 2 + 10 - 12 + 3 = 3. Clear pixels are skipped because
    // neighbouring cells may overlap, and a blank part of one must not erase the ink of the glyph
    // before it.
    for (int y = 0; y < image.CellHeight; ++y)
      for (int x = 0; x < image.CellWidth; ++x)
        if (const std::uint8_t alpha = cell[static_cast<std::size_t>(y * image.CellWidth + x)]; alpha != 0)
          expected.Alpha[static_cast<std::size_t>((top + read_.Ascent - image.Baseline + y) * expected.Width + pen -
                                                  image.InkShift + x)] = alpha;
    pen += image.Metrics[static_cast<std::size_t>(at->Glyph)].Advance;
  }
  EXPECT_EQ(end, pen);
  EXPECT_EQ(drawn.Outside, 0);
  // Compared inside EXPECT_TRUE, so a failure does not print two whole canvases.
  EXPECT_TRUE(drawn.Alpha == expected.Alpha);
}

INSTANTIATE_TEST_SUITE_P(Fonts, VlwFontFile, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<VlwCase>& info) { return info.param.Name; });

// Big-endian numbers from a byte vector, for spelling out a file.
void Put(std::vector<std::uint8_t>& bytes, std::int32_t value) {
  // Made unsigned before shifting, so a negative number comes out in two's complement: -1 is
  // written as four bytes of 255.
  const auto bits = static_cast<std::uint32_t>(value);
  for (const int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// Returns an empty string when both are equal. If one is merely the beginning of the other, no
// offset differs and the two sizes are reported.
std::string FirstDifference(const std::vector<std::uint8_t>& made, const std::vector<std::uint8_t>& expected) {
  const std::size_t n = std::min(made.size(), expected.size());
  for (std::size_t i = 0; i < n; ++i)
    if (made[i] != expected[i]) return "first difference at offset " + std::to_string(i);
  return made.size() == expected.size() ? "" : "sizes " + std::to_string(made.size()) + " and " + std::to_string(expected.size());
}

TEST(VlwLayout, IsTheHeaderTheRecordsTheBitmapsAndProcessingsTrailer) {
  // 'A' a two-pixel bar of grey on row 2 of a 4 x 4 cell, baseline row 3,
  // one column of ink shift; 'B' blank.
  FontImage image;
  image.CellWidth = image.CellHeight = 4;
  image.Baseline = 3;
  image.InkShift = 1;
  image.Depth = 2;
  image.Codes = 2;
  image.CodePoints = {U'A', U'B'};
  image.Pixels.assign(2 * image.GlyphBytes(), 0);
  image.Glyph(0)[2 * 4 + 0] = 1;
  image.Glyph(0)[2 * 4 + 1] = 3;
  // For 'A' the advance is 3 and the ink box starts at column 0, row 2, and is 2 wide and 1 high.
  image.Metrics = {{3, {0, 2, 2, 1}}, {2, {}}};
  FaceDescription face = BarFace();
  face.StyleName = "Book";
  face.PixelSize = 5;
  const ContainerOutcome vlw = EncodeVlw(image, face);
  ASSERT_TRUE(vlw.Ok()) << vlw.Error;

  std::vector<std::uint8_t> expected;
  // Two glyphs, version 11 and an em of 5 pixels come first. The ascent is 1 because the bar's row
  // 2 lies one above the baseline row 3.
  for (const int value : {2, 11, 5, 0, 1, 0}) Put(expected, value);  // ascent: the bar's row; descent: none
  // Code, height, width, advance, then the offsets from the origin: 3 - 2 = 1 row up, and column 0
  // less the ink shift of 1, which is -1.
  for (const int value : {0x41, 1, 2, 3, 1, -1, 0}) Put(expected, value);
  for (const int value : {0x42, 1, 1, 2, 1, 0, 0}) Put(expected, value);  // one clear pixel
  // Depth 2 has 3 as its top value, so the pixels 1 and 3 become 1 * 255 / 3 = 85 and 255. The 0
  // is the clear pixel of 'B'.
  expected.insert(expected.end(), {85, 255, 0});
  // Each name follows its length in two bytes: 9 for "Bars Book" and 0 for the PostScript name.
  // The final 1 marks the font as smooth.
  expected.insert(expected.end(), {0, 9, 'B', 'a', 'r', 's', ' ', 'B', 'o', 'o', 'k', 0, 0, 1});
  EXPECT_EQ(FirstDifference(vlw.Bytes, expected), "");
}

TEST(VlwLayout, WidensEveryDepthToFullAlpha) {
  for (const int depth : PixelDepths) {
    FontImage image = BarSet(CharacterRun(0x41, 0x41), 8, 8);
    image.Depth = depth;
    const int top = TopValue(depth);
    // A ramp that ends at the depth's top value. The added 1 in column 0 keeps ink at the left
    // edge, where the box starts. With a top value of 3 the row is 1, 0, 0, 1, 1, 2, 2, 3, which
    // widens to 85, 0, 0, 85, 85, 170, 170, 255.
    for (int x = 0; x < 8; ++x) image.Glyph(0)[2 * 8 + x] = static_cast<std::uint8_t>(x * top / 7 + (x == 0));
    image.Metrics[0] = {9, {0, 2, 8, 1}};
    const ContainerOutcome vlw = EncodeVlw(image, BarFace());
    ASSERT_TRUE(vlw.Ok()) << vlw.Error;
    VlwFont font;
    std::string error;
    ASSERT_TRUE(ReadVlwStrictly(vlw.Bytes, font, error)) << error;
    const std::uint8_t* alpha = font.Bytes.data() + font.Records[0].Bitmap;
    EXPECT_EQ(alpha[7], 255) << depth << " bits";
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(alpha[x], image.Glyph(0)[2 * 8 + x] * 255 / top) << depth << " bits, column " << x;
  }
}

TEST(VlwLayout, KeepsOnlyTheCodesChosenOfACodePage) {
  FontImage image = BarSet(CharacterRun(0, 255));
  // With no code points of its own, the image is read through the face's code page, so code 0xC0
  // must come out as U+0410.
  image.CodePoints.clear();
  FaceDescription face = BarFace();
  face.Encoding = CodePage(RUSSIAN_CHARSET);
  CodeSet codes;
  for (int code = 0x41; code <= 0x43; ++code) codes.set(static_cast<std::size_t>(code));
  codes.set(0xC0);  // 'А' in code page 1251
  const ContainerOutcome vlw = EncodeVlw(image, face, codes);
  ASSERT_TRUE(vlw.Ok()) << vlw.Error;
  VlwFont font;
  std::string error;
  ASSERT_TRUE(ReadVlwStrictly(vlw.Bytes, font, error)) << error;
  std::vector<std::uint32_t> held;
  for (const VlwRecord& r : font.Records) held.push_back(r.CodePoint);
  EXPECT_EQ(held, (std::vector<std::uint32_t>{0x41, 0x42, 0x43, 0x410}));
  // The check needs the same choice of codes, or it would look for characters that were left out.
  EXPECT_TRUE(CheckVlwRoundTrip(image, face, error, codes)) << error;
}

struct LimitCase {
  const char* Name;
  FontImage Image;
  const char* Named;  // what the refusal names
};

// Lets GoogleTest print a case by its name instead of by the bytes of its image.
void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.Name; }

std::vector<LimitCase> LimitCases() {
  FontImage astral = BarSet({0x41, 0x1F600});
  FontImage wide = BarSet(CharacterRun(0x41, 0x43));
  // 256 is the first advance past an unsigned byte; the case after it, -1, falls off the other
  // end.
  wide.Metrics[1].Advance = 256;
  FontImage backwards = BarSet(CharacterRun(0x41, 0x43));
  backwards.Metrics[2].Advance = -1;
  FontImage broad = BarSet(CharacterRun(0x41, 0x41), 264, 8);
  std::fill_n(broad.Glyph(0) + 2 * 264, 256, 1);
  // The ink is 256 wide, one past the field, while the advance of 200 still fits, so only the box
  // can be refused.
  broad.Metrics[0] = {200, {0, 2, 256, 1}};
  // Ink 200 columns left of the origin.
  FontImage leftward = BarSet(CharacterRun(0x41, 0x41), 208, 8);
  // The offset of -200 lies below -128, the least a signed byte holds.
  leftward.InkShift = 201;
  return {{"CharacterPast16Bits", astral, "16-bit code points"},
          {"AdvancePast8Bits", wide, "8-bit xAdvance"},
          {"NegativeAdvance", backwards, "8-bit xAdvance"},
          {"BoxPast8Bits", broad, "8-bit width and height"},
          {"InkFarLeftOfTheOrigin", leftward, "signed 8-bit dX"}};
}

class VlwLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(VlwLimits, AreRefusedNamingTheFieldAndNothingIsWritten) {
  const ContainerOutcome vlw = EncodeVlw(GetParam().Image, BarFace());
  EXPECT_FALSE(vlw.Ok());
  EXPECT_NE(vlw.Error.find("does not fit its fields"), std::string::npos) << vlw.Error;
  EXPECT_NE(vlw.Error.find(GetParam().Named), std::string::npos) << vlw.Error;
  EXPECT_TRUE(vlw.Bytes.empty());
  std::string error;
  // The round trip check accepts these images even though no file can be made of them: for a font
  // past the limits, a refusal is the right result.
  EXPECT_TRUE(CheckVlwRoundTrip(GetParam().Image, BarFace(), error)) << error;
}

INSTANTIATE_TEST_SUITE_P(Fields, VlwLimits, testing::ValuesIn(LimitCases()),
                         [](const testing::TestParamInfo<LimitCase>& info) { return info.param.Name; });

}  // namespace
