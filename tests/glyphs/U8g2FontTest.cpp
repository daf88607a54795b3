// SPDX-License-Identifier: MIT
// Our u8g2 font read back as u8g2 reads it: by our strict reader in-process,
// and compiled strictly as C99 and C++17, then drawn by a renderer that finds
// and decodes glyphs as u8g2's does.
#include "EmbeddedCheck.h"
#include "EmbeddedFonts.h"
#include "FileBytes.h"
#include "Subprocess.h"
#include "TempDir.h"
#include "TestData.h"
#include "Tools.h"
#include "U8g2Font.h"
#include "U8g2Reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Fonts pass through EncodeU8g2 here, and the bytes it returns are checked from two sides. The
// parameterized fixture captures one real face per case, writes its header to a temporary
// directory and lists its characters. Its tests then read the font back in-process, compile the
// header, or build a small C program that draws each glyph for comparison with the capture. The
// later tests build bar glyphs in memory, or a font byte by byte, to reach the edges of the
// format: the lookup table from U+0100 on, the record size, the glyph sides, the advances and the
// font's box. A refusal must name its limit.
std::string Data(const std::string& name) { return TestDataFile(name).string(); }

std::string_view Text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

class U8g2FontFile : public testing::TestWithParam<EmbeddedFontCase> {
protected:
  // A failed ASSERT here keeps the test body from running, so the tests below may rely on a
  // capture that isn't empty, a header on disk and a filled character list.
  void SetUp() override {
    font_ = CaptureEmbeddedFont(GetParam());
    ASSERT_GT(font_.Image.Codes, 0);
    const ContainerOutcome u8g2 = EncodeU8g2(font_.Image, font_.Face, "u8g2_font_test");
    ASSERT_TRUE(u8g2.Ok()) << u8g2.Error;
    // header_ takes its path within the call, so it must stay a member: the compile tests pass it
    // to the compiler long after this returns.
    ASSERT_TRUE(WriteWholeFile(header_ = dir_.File("u8g2_font_test.h"), Text(u8g2.Bytes)));
    std::string error;
    // Pairs each character with the index of its glyph in the image. The two differ for a code
    // page, so later tests go through this list instead of indexing the image by code point.
    ASSERT_TRUE(CharacterGlyphs(font_.Image, font_.Face.Encoding, characters_, error)) << error;
  }
  ContainerFont font_;
  TempDir dir_;
  std::string header_;
  std::vector<CharacterGlyph> characters_;
};

// The check gets the image and the face, not the header that SetUp wrote, and explains a mismatch
// in error.
TEST_P(U8g2FontFile, ReadsBackGlyphForGlyphAsU8g2FindsThem) {
  std::string error;
  EXPECT_TRUE(CheckU8g2RoundTrip(font_.Image, font_.Face, error)) << error;
}

// The -x option matters: given a bare .h file, the compiler would make a precompiled header
// instead of compiling it as a source of the stated language. Standard error must be empty too, so
// a message that leaves the exit status at 0 still fails the test.
TEST_P(U8g2FontFile, HeaderCompilesAloneAsStrictC99AndCpp17) {
  const std::string cc = FindProgram("cc"), cxx = FindProgram("c++");
  // A missing compiler fails the test; it does not skip it.
  ASSERT_FALSE(cc.empty() || cxx.empty());
  const ProgramRun c = RunProgram(cc, {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-x", "c", "-c", header_,
                                       "-o", dir_.File("c.o")});
  EXPECT_EQ(c.Status, 0) << c.Err;
  EXPECT_EQ(c.Err, "");
  const ProgramRun cpp = RunProgram(cxx, {"-std=c++17", "-Wall", "-Wextra", "-pedantic", "-Werror", "-x", "c++", "-c",
                                          header_, "-o", dir_.File("cpp.o")});
  EXPECT_EQ(cpp.Status, 0) << cpp.Err;
  EXPECT_EQ(cpp.Err, "");
}

// The heights u8g2 places text by: of 'A' above the baseline, of 'g' below.
TEST_P(U8g2FontFile, HeaderGivesTheHeightsOfAAndG) {
  // Encoded anew under another name, and the reader is asked for that same name.
  const ContainerOutcome u8g2 = EncodeU8g2(font_.Image, font_.Face, "heights");
  U8g2Font font;
  std::string error;
  ASSERT_TRUE(ReadU8g2Strictly(Text(u8g2.Bytes), "heights", font, error)) << error;
  // Finds a character's ink box by a linear search. A character the font lacks records a failure
  // and yields an empty box, so the test runs on and reports the other heights as well.
  const auto ink = [&](char32_t cp) {
    for (const CharacterGlyph& c : characters_)
      if (c.CodePoint == cp) return font_.Image.Metrics[static_cast<std::size_t>(c.Glyph)].Ink;
    ADD_FAILURE() << "no " << CodePointText(cp);
    return InkBox{};
  };
  const int baseline = font_.Image.Baseline;
  // Rows count downwards from the cell's top, heights upwards from the baseline. With the baseline
  // at row 12, an 'A' whose ink starts at row 3 gives 12 - 3 = 9.
  EXPECT_EQ(font.AscentA, baseline - ink('A').Top);
  // Top plus height is the row just below the ink, so a descent is negative: baseline 12, top 6
  // and height 9 give 12 - 6 - 9 = -3. The last check of this test holds the sign, since a 'g'
  // must reach below the baseline.
  EXPECT_EQ(font.DescentG, baseline - ink('g').Top - ink('g').Height);
  EXPECT_EQ(font.AscentParen, baseline - ink('(').Top);
  EXPECT_EQ(font.DescentParen, baseline - ink(')').Top - ink(')').Height);
  EXPECT_LT(font.DescentG, 0);
}

TEST_P(U8g2FontFile, ARendererWalkingU8g2sRecordsDrawsTheCapturedGlyphs) {
  const FontImage& image = font_.Image;
  std::string input;
  // One character a line. Cutting the first two characters of the code point's text leaves bare
  // hexadecimal digits, the same form as the FFFE added below.
  for (const CharacterGlyph& c : characters_) input += CodePointText(c.CodePoint).substr(2) + "\n";
  input += "FFFE\n";  // none: past the last record and the table's last block
  ASSERT_TRUE(WriteWholeFile(dir_.File("characters"), input));
  // The renderer is compiled afresh for each case because the font and the cell's geometry reach
  // it as macros. The quotes around the header's path belong to the macro's value, which makes it
  // usable as a string in the C source. ORIGIN_X is the cell's column of the glyph origin.
  const ProgramRun built = RunProgram(
      FindProgram("cc"),
      {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-DFONT=u8g2_font_test",
       "-DFONT_HEADER=\"" + header_ + "\"", "-DCELL_W=" + std::to_string(image.CellWidth),
       "-DCELL_H=" + std::to_string(image.CellHeight), "-DBASELINE=" + std::to_string(image.Baseline),
       "-DORIGIN_X=" + std::to_string(image.InkShift), Data("u8g2/render.c"), "-o", dir_.File("render")});
  ASSERT_EQ(built.Status, 0) << built.Err;
  const ProgramRun drawn = RunProgram(dir_.File("render"), {dir_.File("characters")});
  ASSERT_EQ(drawn.Status, 0) << drawn.Out.substr(0, 400);
  std::istringstream lines(drawn.Out);
  // The program answers in input order: a line with the code and the advance, then one line of '#'
  // and '.' for each row of the cell. Reading by whitespace works because a row has no spaces. The
  // ASSERTs stop at the first mismatch, as everything read after a lost or extra token would be
  // out of step.
  for (const CharacterGlyph& c : characters_) {
    std::string letter, advance;
    lines >> letter >> advance;
    ASSERT_EQ(letter, CodePointText(c.CodePoint).substr(2));
    ASSERT_EQ(advance, std::to_string(image.Metrics[static_cast<std::size_t>(c.Glyph)].Advance)) << letter;
    for (int y = 0; y < image.CellHeight; ++y) {
      std::string row, expected;
      lines >> row;
      // Any value but 0 counts as ink, and the whole cell is compared, so a stray pixel outside
      // the ink box is caught too.
      for (int x = 0; x < image.CellWidth; ++x) expected += image.Glyph(c.Glyph)[y * image.CellWidth + x] != 0 ? '#' : '.';
      ASSERT_EQ(row, expected) << letter << " row " << y;
    }
  }
  std::string rest;
  // The last >> leaves its newline unread; without std::ws, getline would return an empty line.
  // What follows the glyphs must be the answer for FFFE, which shows that a search for an absent
  // character ends.
  std::getline(lines >> std::ws, rest);
  EXPECT_EQ(rest, "FFFE none");
}

INSTANTIATE_TEST_SUITE_P(Fonts, U8g2FontFile, testing::ValuesIn(EmbeddedFontCases()),
                         [](const testing::TestParamInfo<EmbeddedFontCase>& info) { return info.param.Name; });

// The first header is included twice, so a repeated inclusion must not define its array again.
// Both fonts come from the same bars, so their first bytes are equal and the program returns 0; it
// also has to use both arrays to do so.
TEST(U8g2Header, TwoFontsGoIntoOneProgram) {
  TempDir dir;
  for (const char* name : {"u8g2_font_one", "u8g2_font_two"}) {
    const ContainerOutcome u8g2 = EncodeU8g2(BarSet(CharacterRun(0x20, 0x7E)), BarFace(), name);
    ASSERT_TRUE(u8g2.Ok()) << u8g2.Error;
    ASSERT_TRUE(WriteWholeFile(dir.File(std::string(name) + ".h"), Text(u8g2.Bytes)));
  }
  ASSERT_TRUE(WriteWholeFile(dir.File("both.c"), "#include \"u8g2_font_one.h\"\n#include \"u8g2_font_two.h\"\n"
                                                 "#include \"u8g2_font_one.h\"\n"
                                                 "int main(void) { return u8g2_font_one[0] == u8g2_font_two[0] ? 0 : 1; }\n"));
  const ProgramRun built = RunProgram(FindProgram("cc"), {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror",
                                                          dir.File("both.c"), "-o", dir.File("both")});
  ASSERT_EQ(built.Status, 0) << built.Err;
  EXPECT_EQ(RunProgram(dir.File("both"), {}).Status, 0);
}

// From U+0100 on a table leads to blocks of glyphs; every one is found.
TEST(U8g2Lookup, EveryBlockOfTheTableIsFound) {
  // 95 ASCII characters sit below U+0100 and 350 ideographs above it, 445 in all, so both ways of
  // finding a glyph are used and the count passes 255.
  std::vector<char32_t> characters = CharacterRun(0x20, 0x7E);
  const std::vector<char32_t> ideographs = CharacterRun(0x4E00, 0x4E00 + 349);
  characters.insert(characters.end(), ideographs.begin(), ideographs.end());
  const FontImage image = BarSet(characters);
  const ContainerOutcome u8g2 = EncodeU8g2(image, BarFace(), "blocks");
  ASSERT_TRUE(u8g2.Ok()) << u8g2.Error;
  U8g2Font font;
  std::string error;
  ASSERT_TRUE(ReadU8g2Strictly(Text(u8g2.Bytes), "blocks", font, error)) << error;
  // Rounded up, since a last block that is only partly filled needs its entry too: with 100 glyphs
  // to a block, 350 would take (350 + 99) / 100 = 4 entries.
  EXPECT_EQ(font.LookupEntries, (350 + U8g2GlyphsPerLookup - 1) / U8g2GlyphsPerLookup);
  EXPECT_EQ(font.GlyphCount, 255);  // a byte, so no more
  EXPECT_TRUE(CheckU8g2RoundTrip(image, BarFace(), error)) << error;
}

TEST(U8g2Lookup, AFontWithoutCharactersFromU0100HasAnEmptyTable) {
  U8g2Font font;
  std::string error;
  const ContainerOutcome u8g2 = EncodeU8g2(BarSet(CharacterRun(0x41, 0x5A)), BarFace(), "capitals");
  ASSERT_TRUE(ReadU8g2Strictly(Text(u8g2.Bytes), "capitals", font, error)) << error;
  // The one entry is the table's end mark.
  EXPECT_EQ(font.LookupEntries, 1u);
  // The records below U+0100 end in two zero bytes, which stand just before StartUnicode; a search
  // from 'a' lands on them and stops at once.
  EXPECT_EQ(font.StartLowerA, font.StartUnicode - 2);  // no record from 'a': the end of the first part
  ReadGlyph glyph;
  EXPECT_FALSE(U8g2Glyph(font, 0x4E00, glyph, error));
  // False with an empty error means that the character is absent; a glyph that can't be decoded
  // also returns false, but with a message.
  EXPECT_EQ(error, "");
}

TEST(U8g2Limits, ARecordPast255BytesIsRefusedAndNothingWritten) {
  // A checkerboard of 72 x 72 takes a run pair for every two pixels.
  FontImage image = BarSet({0x41, 0x42}, 72, 72);
  // Only U+0042 gets the checkerboard, so the refusal has to name the second character. Runs join
  // where one row meets the next, which still leaves more than 2500 pairs; even at a single bit
  // each they would take over 310 bytes.
  for (int y = 0; y < 72; ++y)
    for (int x = 0; x < 72; ++x) image.Glyph(1)[y * 72 + x] = (x + y) % 2 == 0 ? 1 : 0;
  image.Metrics[1] = {72, {0, 0, 72, 72}};
  const ContainerOutcome u8g2 = EncodeU8g2(image, BarFace(), "checks");
  EXPECT_FALSE(u8g2.Ok());
  // The first glyph would fit, yet no part of the font is handed out.
  EXPECT_TRUE(u8g2.Bytes.empty());
  EXPECT_NE(u8g2.Error.find("U+0042"), std::string::npos) << u8g2.Error;
  EXPECT_NE(u8g2.Error.find("255"), std::string::npos) << u8g2.Error;
}

// u8g2 keeps a glyph's width and height in signed bytes: it draws nothing of
// a glyph 128 wide, and only a row or two of one 128 tall.
struct SideCase {
  const char* Name;
  int Width, Height;
  // Serves both tests on these cases: whether the encoder accepts the glyph, and whether the
  // reader decodes it.
  bool Drawn;
  // GoogleTest prints a failing parameter with this; without it the message would show the raw
  // bytes of the struct.
  friend std::ostream& operator<<(std::ostream& out, const SideCase& c) { return out << c.Name; }
};

// The same four sizes go through the encoder and, in a font written by hand, through the reader.
class U8g2GlyphSide : public testing::TestWithParam<SideCase> {};

TEST_P(U8g2GlyphSide, GlyphsPast127PixelsASideAreRefused) {
  const SideCase& c = GetParam();
  // The cell is 128 a side so that the largest case fits. BarSet has already drawn in glyph 1, so
  // it is cleared before the case's rectangle is set from the cell's top left corner.
  FontImage image = BarSet({0x41, 0x42}, 128, 128);
  std::fill(image.Glyph(1), image.Glyph(1) + image.GlyphBytes(), std::uint8_t{0});
  for (int y = 0; y < c.Height; ++y)
    for (int x = 0; x < c.Width; ++x) image.Glyph(1)[y * image.CellWidth + x] = 1;
  // The advance stays at 8, well within its field, which leaves the side as the thing under test.
  image.Metrics[1] = {8, {0, 0, c.Width, c.Height}};
  const ContainerOutcome u8g2 = EncodeU8g2(image, BarFace(), "sides");
  EXPECT_EQ(u8g2.Ok(), c.Drawn) << u8g2.Error;
  std::string error;
  if (c.Drawn) {
    EXPECT_TRUE(CheckU8g2RoundTrip(image, BarFace(), error)) << error;
    return;
  }
  EXPECT_TRUE(u8g2.Bytes.empty());
  EXPECT_NE(u8g2.Error.find("U+0042"), std::string::npos) << u8g2.Error;
  EXPECT_NE(u8g2.Error.find("127"), std::string::npos) << u8g2.Error;
}

// One glyph 'A' of solid ink written by hand with every field 8 bits wide,
// so that each is a byte: width, height, x, y and advance (the last three
// + 128), one pair of runs, no background and all ink, and the 0 bit that
// ends the glyph.
std::string OneGlyphFont(int width, int height) {
  // The header is 23 bytes, and the three starts, high byte first, count from its end. The record
  // of 'A' is 10 bytes, so 'a' starts at 10, on the two zero bytes, and U+0100 at 12, after them.
  // The advance is 129 - 128 = 1. The product of width and height must stay within a byte, which
  // holds as long as one side is 1.
  const std::vector<int> bytes{1, 0, 8, 8, 8, 8, 8, 8, 8, width, height, 0, 0, height, 0, height, 0,  // to the heights
                               0, 0, 0, 10, 0, 12,  // where 'A', 'a' and U+0100 start
                               'A', 10, width, height, 128, 128, 129, 0, width * height, 0,
                               0, 0,  // the end of the records below U+0100
                               0, 4, 0xFF, 0xFF, 0, 0};  // a table without records
  // The reader takes C source, so the bytes are spelled as an array declaration. Its stated size
  // comes from the vector, and a caller must ask for the name "hand".
  std::string text = "const uint8_t hand[" + std::to_string(bytes.size()) + "] TARNBY_U8G2_SECTION(\"hand\") = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) text += (i == 0 ? "" : ", ") + std::to_string(bytes[i]);
  return text + "};\n";
}

// The font is written by hand because the encoder refuses sides of 128. Reading the file succeeds
// in all four cases; the limit shows only when the glyph itself is decoded.
TEST_P(U8g2GlyphSide, TheReaderDecodesOnlyWhatU8g2Draws) {
  const SideCase& c = GetParam();
  U8g2Font font;
  std::string error;
  ASSERT_TRUE(ReadU8g2Strictly(OneGlyphFont(c.Width, c.Height), "hand", font, error)) << error;
  ReadGlyph glyph;
  EXPECT_EQ(U8g2Glyph(font, 'A', glyph, error), c.Drawn) << error;
  if (c.Drawn) {
    EXPECT_EQ(glyph.Width * glyph.Height, c.Width * c.Height);
    EXPECT_EQ(std::count(glyph.Pixels.begin(), glyph.Pixels.end(), 1), c.Width * c.Height);
  } else {
    EXPECT_NE(error.find("127"), std::string::npos) << error;
  }
}

// Each axis is tried at 127 and at 128 with the other side at 1, so a limit checked on one axis
// alone would fail a case.
INSTANTIATE_TEST_SUITE_P(Sides, U8g2GlyphSide,
                         testing::Values(SideCase{"Wide127", 127, 1, true}, SideCase{"Tall127", 1, 127, true},
                                         SideCase{"Wide128", 128, 1, false}, SideCase{"Tall128", 1, 128, false}),
                         [](const testing::TestParamInfo<SideCase>& info) { return info.param.Name; });

TEST(U8g2Limits, CharactersPastU_FFFFAreRefused) {
  // U+0041 would fit; the message must name the character that does not.
  const ContainerOutcome u8g2 = EncodeU8g2(BarSet({0x41, 0x1F600}), BarFace(), "emoji");
  EXPECT_FALSE(u8g2.Ok());
  EXPECT_NE(u8g2.Error.find("U+1F600"), std::string::npos) << u8g2.Error;
  EXPECT_NE(u8g2.Error.find("16-bit"), std::string::npos) << u8g2.Error;
}

TEST(U8g2Limits, AdvancesPastASignedByteAreRefused) {
  FontImage image = BarSet({0x41});
  // 128 is the first advance past the field's upper end.
  image.Metrics[0].Advance = 128;
  const ContainerOutcome u8g2 = EncodeU8g2(image, BarFace(), "wide");
  EXPECT_FALSE(u8g2.Ok());
  EXPECT_NE(u8g2.Error.find("-128..127"), std::string::npos) << u8g2.Error;
}

// Glyphs that each fit their fields but not the font's box, or the signed
// ascent of A, in a cell 8 wide: each glyph a bar of `height` rows from
// `top`, `baseline` the cell's.
struct FontBoxCase {
  const char* Name;
  int CellHeight, Baseline;
  // Listed in ascending order of character, because bar g is drawn into glyph g of the set.
  std::vector<std::pair<char32_t, std::pair<int, int>>> Bars;  // character, top row and height
  // The message without its common beginning; the test compares the whole text, not a part of it.
  const char* Message;
  friend std::ostream& operator<<(std::ostream& out, const FontBoxCase& c) { return out << c.Name; }
};

class U8g2FontBox : public testing::TestWithParam<FontBoxCase> {};

TEST_P(U8g2FontBox, PastItsBytesIsRefusedAndNothingWritten) {
  const FontBoxCase& c = GetParam();
  std::vector<char32_t> characters;
  for (const auto& bar : c.Bars) characters.push_back(bar.first);
  FontImage image = BarSet(characters, 8, c.CellHeight);
  image.Baseline = c.Baseline;
  std::fill(image.Pixels.begin(), image.Pixels.end(), std::uint8_t{0});
  for (int g = 0; g < image.Codes; ++g) {
    const auto [top, height] = c.Bars[static_cast<std::size_t>(g)].second;
    // The 8 is the cell's width, so top * 8 is the offset of the bar's first pixel and height * 8
    // its size.
    std::fill_n(image.Glyph(g) + top * 8, height * 8, std::uint8_t{1});
    image.Metrics[static_cast<std::size_t>(g)] = {8, {0, top, 8, height}};
  }
  const ContainerOutcome u8g2 = EncodeU8g2(image, BarFace(), "box");
  EXPECT_FALSE(u8g2.Ok());
  EXPECT_TRUE(u8g2.Bytes.empty());
  EXPECT_EQ(u8g2.Error, std::string("the u8g2 font does not fit its fields: ") + c.Message);
}

// In the first case the ink runs from row 10 to row 310, 300 rows together, though neither bar is
// taller than 100. In the other two the tall character rises 140 - 10 = 130. The last one's 'A'
// rises only 140 - 120 = 20, so the parenthesis alone causes the refusal.
INSTANTIATE_TEST_SUITE_P(
    Limits, U8g2FontBox,
    testing::Values(FontBoxCase{"TallerThan255Together", 320, 210, {{'B', {10, 100}}, {'C', {300, 10}}},
                                "its glyphs span 8x300 pixels together, more than the 255 a side of the font's "
                                "8-bit box"},
                    FontBoxCase{"ACapitalAbove127", 160, 140, {{'A', {10, 20}}},
                                "'A' rises 130 pixels above the baseline, more than the 127 of the signed 8-bit "
                                "ascent"},
                    FontBoxCase{"AParenthesisAbove127", 160, 140, {{'(', {10, 20}}, {'A', {120, 20}}},
                                "'(' rises 130 pixels above the baseline, more than the 127 of the signed 8-bit "
                                "ascent"}),
    [](const testing::TestParamInfo<FontBoxCase>& info) { return std::string(info.param.Name); });

}  // namespace
