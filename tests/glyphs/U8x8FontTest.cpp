// SPDX-License-Identifier: MIT
// Our u8x8 font read back tile by tile as u8x8 draws it, and compiled
// strictly as C99 and C++17.
#include "EmbeddedCheck.h"
#include "EmbeddedFonts.h"
#include "FileBytes.h"
#include "Subprocess.h"
#include "TempDir.h"
#include "Tools.h"
#include "U8x8Font.h"
#include "U8x8Reader.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Code page captures and small bar fonts go through the u8x8 encoder, and its output is read back
// tile by tile or compiled as C and C++. The fixture captures one face per case with a glyph for
// each byte code. The other tests work on images built in memory: a sparse set of characters,
// images that break one limit each, and a large font that fits once fewer codes are asked for.
std::string_view Text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// u8x8 indexes its glyphs by byte, so each case's code page: the Cyrillic
// one drawn through code page 1251.
class U8x8FontFile : public testing::TestWithParam<EmbeddedFontCase> {
protected:
  void SetUp() override {
    font_ = CaptureContainerFont(GetParam().Font);
    // The tests below ask for codes up to 255, so the capture must have a glyph for each of them.
    ASSERT_EQ(font_.Image.Codes, GlyphCount);
  }
  ContainerFont font_;
};

TEST_P(U8x8FontFile, EveryCodeComesBackTileByTile) {
  std::string error;
  EXPECT_TRUE(CheckU8x8RoundTrip(font_.Image, font_.Face, 0, 255, error)) << error;
  // A range that starts past 0 shows that glyphs are found relative to the font's first code.
  EXPECT_TRUE(CheckU8x8RoundTrip(font_.Image, font_.Face, 0x20, 0x7E, error)) << error;
}

TEST_P(U8x8FontFile, HeaderCompilesAloneAsStrictC99AndCpp17) {
  const ContainerOutcome u8x8 = EncodeU8x8(font_.Image, font_.Face, "u8x8_font_test", {0x20, 0xFF});
  ASSERT_TRUE(u8x8.Ok()) << u8x8.Error;
  TempDir dir;
  const std::string header = dir.File("u8x8_font_test.h");
  ASSERT_TRUE(WriteWholeFile(header, Text(u8x8.Bytes)));
  // Both compilers write the same object file, which does no harm as it is never linked. The -x
  // option makes the .h compile as a source file instead of becoming a precompiled header.
  for (const auto& [compiler, standard, language] :
       {std::tuple{"cc", "-std=c99", "c"}, std::tuple{"c++", "-std=c++17", "c++"}}) {
    const ProgramRun run = RunProgram(FindProgram(compiler), {standard, "-Wall", "-Wextra", "-pedantic", "-Werror", "-x",
                                                              language, "-c", header, "-o", dir.File("font.o")});
    EXPECT_EQ(run.Status, 0) << language << ": " << run.Err;
    EXPECT_EQ(run.Err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, U8x8FontFile, testing::ValuesIn(EmbeddedFontCases()),
                         [](const testing::TestParamInfo<EmbeddedFontCase>& info) { return info.param.Name; });

TEST(U8x8Sets, TakeTheirCharactersUpToU00FFBlankBetween) {
  const FontImage image = BarSet({0x41, 0x42, 0x44, 0xE9});
  std::string error;
  EXPECT_TRUE(CheckU8x8RoundTrip(image, BarFace(), 0, 255, error)) << error;
  const ContainerOutcome u8x8 = EncodeU8x8(image, BarFace(), "set", {0, 255});
  U8x8Font font;
  ASSERT_TRUE(ReadU8x8Strictly(Text(u8x8.Bytes), "set", font, error)) << error;
  // The range asked for, 0 to 255, shrinks to the characters the set has; codes between them, such
  // as 0x43, are kept as blanks.
  EXPECT_EQ(font.First, 0x41);
  EXPECT_EQ(font.Last, 0xE9);
}

struct LimitCase {
  const char* Name;
  FontImage Image;
  U8x8Range Range;
  // Text that the error must contain.
  const char* Named;
};

// GoogleTest finds this by argument lookup and prints the name instead of the bytes of a whole
// image.
void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.Name; }

std::vector<LimitCase> LimitCases() {
  // A cell of 72 x 72 is 9 x 9 = 81 tiles of 8 bytes, 648 bytes a glyph; 256 glyphs take 165888
  // bytes, past the 65535 a 16-bit offset reaches.
  FontImage large = BarSet(CharacterRun(0, 255), 72, 72);
  // Without code points the glyphs are taken as the codes 0 to 255 of the face's code page.
  large.CodePoints.clear();
  return {{"CharactersPastByteCodes", BarSet({0x41, 0x410}), {0, 255}, "0xFF"},
          {"CellOfPartTiles", BarSet({0x41}, 8, 12), {0, 255}, "whole tiles"},
          {"TilesPast16BitOffsets", large, {0, 255}, "16-bit offsets"}};
}

class U8x8Limits : public testing::TestWithParam<LimitCase> {};

TEST_P(U8x8Limits, AreRefusedNamingTheLimitAndNothingIsWritten) {
  const ContainerOutcome u8x8 = EncodeU8x8(GetParam().Image, BarFace(), "limits", GetParam().Range);
  EXPECT_FALSE(u8x8.Ok());
  EXPECT_TRUE(u8x8.Bytes.empty());
  EXPECT_NE(u8x8.Error.find(GetParam().Named), std::string::npos) << u8x8.Error;
}

INSTANTIATE_TEST_SUITE_P(Fields, U8x8Limits, testing::ValuesIn(LimitCases()),
                         [](const testing::TestParamInfo<LimitCase>& info) { return info.param.Name; });

TEST(U8x8Limits, FewerCodesFitWhereAllDoNot) {
  // The same image that is refused above for the full range.
  FontImage large = BarSet(CharacterRun(0, 255), 72, 72);
  large.CodePoints.clear();
  std::string error;
  // 95 glyphs of 81 tiles: 61560 bytes.
  EXPECT_TRUE(CheckU8x8RoundTrip(large, BarFace(), 0x20, 0x7E, error)) << error;
  EXPECT_TRUE(EncodeU8x8(large, BarFace(), "ascii", {0x20, 0x7E}).Ok());
}

}  // namespace
