// SPDX-License-Identifier: MIT
// Our LVGL font read back as LVGL reads it: by our strict reader in-process,
// and compiled, strictly, as C99 and C++17 against a header of LVGL's types
// for 8.3, 9.0-9.2 and 9.3 on, then drawn by a renderer that looks glyphs up
// and places them as LVGL's text-format engine does.
#include "EmbeddedCheck.h"
#include "EmbeddedFonts.h"
#include "FileBytes.h"
#include "LvglFont.h"
#include "LvglReader.h"
#include "Subprocess.h"
#include "TempDir.h"
#include "TestData.h"
#include "Tools.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string_view>

namespace {

std::string Data(const std::string& name) { return TestDataFile(name).string(); }

std::string_view Text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

struct LvglBuild {
  const char* Name;
  int Major, Minor;
};
constexpr LvglBuild Builds[] = {{"8.3", 8, 3}, {"9.2", 9, 2}, {"9.3", 9, 3}};

std::vector<std::string> VersionFlags(const LvglBuild& build) {
  return {"-I", Data("lvgl"), "-DTEST_LVGL_MAJOR=" + std::to_string(build.Major),
          "-DTEST_LVGL_MINOR=" + std::to_string(build.Minor)};
}

class LvglFontFile : public testing::TestWithParam<EmbeddedFontCase> {
protected:
  void SetUp() override {
    font_ = CaptureEmbeddedFont(GetParam());
    ASSERT_GT(font_.Image.Codes, 0);
    const ContainerOutcome lvgl = EncodeLvgl(font_.Image, font_.Face, "test_font");
    ASSERT_TRUE(lvgl.Ok()) << lvgl.Error;
    source_ = std::string(Text(lvgl.Bytes));
    ASSERT_TRUE(WriteWholeFile(file_ = dir_.File("test_font.c"), source_));
    std::string error;
    ASSERT_TRUE(CharacterGlyphs(font_.Image, font_.Face.Encoding, characters_, error)) << error;
  }
  ContainerFont font_;
  TempDir dir_;
  std::string file_, source_;
  std::vector<CharacterGlyph> characters_;
};

TEST_P(LvglFontFile, ReadsBackGlyphForGlyphAsLvglLooksThemUp) {
  std::string error;
  EXPECT_TRUE(CheckLvglRoundTrip(font_.Image, font_.Face, error)) << error;
}

TEST_P(LvglFontFile, CompilesStrictlyAsC99AndCpp17ForEveryLvglVersion) {
  const std::string cc = FindProgram("cc"), cxx = FindProgram("c++");
  ASSERT_FALSE(cc.empty() || cxx.empty());
  for (const LvglBuild& build : Builds) {
    std::vector<std::string> c{"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-x", "c", "-c", file_, "-o",
                               dir_.File("c.o")};
    std::vector<std::string> cpp{"-std=c++17", "-Wall", "-Wextra", "-Werror", "-x", "c++", "-c", file_, "-o",
                                 dir_.File("cpp.o")};
    for (std::vector<std::string>* args : {&c, &cpp}) {
      const std::vector<std::string> flags = VersionFlags(build);
      args->insert(args->begin(), flags.begin(), flags.end());
      const ProgramRun run = RunProgram(args == &c ? cc : cxx, *args);
      EXPECT_EQ(run.Status, 0) << "LVGL " << build.Name << (args == &c ? " C99: " : " C++17: ") << run.Err;
      EXPECT_EQ(run.Err, "");
    }
  }
}

TEST_P(LvglFontFile, ARendererWalkingLvglsMapsDrawsTheCapturedGlyphs) {
  const FontImage& image = font_.Image;
  std::string input;
  for (const CharacterGlyph& c : characters_) input += CodePointText(c.CodePoint).substr(2) + "\n";
  ASSERT_TRUE(WriteWholeFile(dir_.File("characters"), input));
  for (const LvglBuild& build : {Builds[0], Builds[2]}) {
    std::vector<std::string> args = VersionFlags(build);
    args.insert(args.end(), {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-DFONT=test_font",
                             "-DCELL_W=" + std::to_string(image.CellWidth), "-DORIGIN_X=" + std::to_string(image.InkShift),
                             file_, Data("lvgl/render.c"), "-o", dir_.File("render")});
    const ProgramRun built = RunProgram(FindProgram("cc"), args);
    ASSERT_EQ(built.Status, 0) << built.Err;
    const ProgramRun drawn = RunProgram(dir_.File("render"), {dir_.File("characters")});
    ASSERT_EQ(drawn.Status, 0) << drawn.Out.substr(0, 400);
    std::istringstream lines(drawn.Out);
    for (const CharacterGlyph& c : characters_) {
      std::string letter, advance;
      lines >> letter >> advance;
      ASSERT_EQ(letter, CodePointText(c.CodePoint).substr(2)) << build.Name;
      ASSERT_EQ(advance, std::to_string(image.Metrics[static_cast<std::size_t>(c.Glyph)].Advance))
          << build.Name << " " << letter;
      for (int y = 0; y < image.CellHeight; ++y) {
        std::string row, expected;
        lines >> row;
        for (int x = 0; x < image.CellWidth; ++x) expected += image.Glyph(c.Glyph)[y * image.CellWidth + x] != 0 ? '#' : '.';
        ASSERT_EQ(row, expected) << "LVGL " << build.Name << " " << letter << " row " << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, LvglFontFile, testing::ValuesIn(EmbeddedFontCases()),
                         [](const testing::TestParamInfo<EmbeddedFontCase>& info) { return info.param.Name; });

TEST(LvglCharacterMaps, RunsGetRunMapsAndScatteredCharactersSparseOnesInOrder) {
  std::vector<char32_t> characters = CharacterRun(0x20, 0x7E);
  for (const char32_t cp : {0xA9, 0xAE}) characters.push_back(cp);
  const std::vector<char32_t> cyrillic = CharacterRun(0x410, 0x44F);
  characters.insert(characters.end(), cyrillic.begin(), cyrillic.end());
  for (const char32_t cp : {0x2013, 0x2014, 0x20AC}) characters.push_back(cp);
  characters.push_back(0x1F600);  // more than 16 bits past U+2013
  const FontImage image = BarSet(characters);
  const ContainerOutcome lvgl = EncodeLvgl(image, BarFace(), "bars");
  ASSERT_TRUE(lvgl.Ok()) << lvgl.Error;
  LvglFont font;
  std::string error;
  ASSERT_TRUE(ReadLvglStrictly(Text(lvgl.Bytes), "bars", font, error)) << error;
  ASSERT_EQ(font.Maps.size(), 5u);
  EXPECT_FALSE(font.Maps[0].Sparse);
  EXPECT_EQ(font.Maps[0].RangeStart, 0x20);
  EXPECT_EQ(font.Maps[0].RangeLength, 0x5F);
  EXPECT_TRUE(font.Maps[1].Sparse);
  EXPECT_EQ(font.Maps[1].List, (std::vector<long>{0, 0xAE - 0xA9}));
  EXPECT_FALSE(font.Maps[2].Sparse);
  EXPECT_EQ(font.Maps[2].RangeStart, 0x410);
  EXPECT_EQ(font.Maps[2].RangeLength, 64);
  EXPECT_TRUE(font.Maps[3].Sparse);
  EXPECT_EQ(font.Maps[3].List, (std::vector<long>{0, 1, 0x20AC - 0x2013}));
  EXPECT_TRUE(font.Maps[4].Sparse);
  EXPECT_EQ(font.Maps[4].RangeStart, 0x1F600);
  // Reserved, 95 and a blank after the run, 2, 64 and a blank, 3, 1.
  EXPECT_EQ(font.Glyphs.size(), 1u + 95 + 1 + 2 + 64 + 1 + 3 + 1);
  EXPECT_TRUE(CheckLvglRoundTrip(image, BarFace(), error)) << error;
}

TEST(LvglCharacterMaps, ACodePageTakesItsCharactersAndLeavesOutTheCodesWithout) {
  FontImage image = BarSet(CharacterRun(0, 255));
  image.CodePoints.clear();
  FaceDescription face = BarFace();
  face.Encoding = CodePage(DEFAULT_CHARSET);
  const ContainerOutcome lvgl = EncodeLvgl(image, face, "western");
  ASSERT_TRUE(lvgl.Ok()) << lvgl.Error;
  LvglFont font;
  std::string error;
  ASSERT_TRUE(ReadLvglStrictly(Text(lvgl.Bytes), "western", font, error)) << error;
  ReadGlyph euro, control;
  ASSERT_TRUE(LvglGlyph(font, 0x20AC, LvglVersion::V9, euro));
  EXPECT_EQ(euro.Width, 1 + 0x80 % 8);  // the bar of code 0x80
  ASSERT_TRUE(LvglGlyph(font, 0xF701, LvglVersion::V9, control));
  EXPECT_EQ(control.Width, 2);
  EXPECT_FALSE(LvglGlyph(font, 0x80, LvglVersion::V9, euro));
  EXPECT_TRUE(CheckLvglRoundTrip(image, face, error)) << error;
}

TEST(LvglGrey, TwoBitsAPixelComeBackAsTheyWere) {
  FontImage image = BarSet(CharacterRun(0x41, 0x5A));
  image.Depth = 2;
  for (int g = 0; g < image.Codes; ++g)
    for (int x = 0; x < image.CellWidth; ++x) image.Glyph(g)[2 * image.CellWidth + x] *= static_cast<std::uint8_t>(1 + x % 3);
  std::string error;
  EXPECT_TRUE(CheckLvglRoundTrip(image, BarFace(), error)) << error;
}

struct LimitCase {
  const char* Name;
  FontImage Image;
  const char* Named;  // what the refusal names
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.Name; }

std::vector<LimitCase> LimitCases() {
  FontImage wide = BarSet(CharacterRun(0x41, 0x43));
  wide.Metrics[1].Advance = 256;
  FontImage backwards = BarSet(CharacterRun(0x41, 0x43));
  backwards.Metrics[2].Advance = -1;
  // 1700 full 72 x 72 glyphs take more than a megabyte.
  FontImage large = BarSet(CharacterRun(0x4E00, 0x4E00 + 1699), 72, 72);
  for (int g = 0; g < large.Codes; ++g) {
    std::fill_n(large.Glyph(g), large.GlyphBytes(), 1);
    large.Metrics[static_cast<std::size_t>(g)] = {72, {0, 0, 72, 72}};
  }
  return {{"AdvancePast12Bits", wide, "12-bit adv_w"},
          {"NegativeAdvance", backwards, "12-bit adv_w"},
          {"BitmapPast20BitOffsets", large, "20-bit bitmap_index"}};
}

class LvglLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(LvglLimits, AreRefusedNamingTheFieldAndNothingIsWritten) {
  const ContainerOutcome lvgl = EncodeLvgl(GetParam().Image, BarFace(), "limits");
  EXPECT_FALSE(lvgl.Ok());
  EXPECT_TRUE(lvgl.Bytes.empty());
  EXPECT_NE(lvgl.Error.find(GetParam().Named), std::string::npos) << lvgl.Error;
  EXPECT_NE(lvgl.Error.find("does not fit its fields"), std::string::npos) << lvgl.Error;
}

INSTANTIATE_TEST_SUITE_P(Fields, LvglLimits, testing::ValuesIn(LimitCases()),
                         [](const testing::TestParamInfo<LimitCase>& info) { return info.param.Name; });

}  // namespace
