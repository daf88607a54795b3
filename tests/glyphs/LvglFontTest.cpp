// SPDX-License-Identifier: MIT
// Our LVGL font read back as LVGL reads it: by our strict reader in-process,
// and compiled, strictly, as C99 and C++17 against a header of LVGL's types
// for 8.3, 9.0-9.2 and 9.3 on, then drawn by a renderer that looks glyphs up
// and places them as LVGL's text-format engine does; at 1 bit a pixel, in
// grey of 2, 4 and 8 bits, and compressed at 2 and 4.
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

// The view borrows the vector's bytes, so the vector must outlive it; SetUp copies it into source_
// because the outcome it views ends with SetUp.
std::string_view Text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

struct LvglBuild {
  const char* Name;
  int Major, Minor;
};
// Other tests pick from this table by position: Builds[2] must stay a version that draws 8-bit
// glyphs, and the renderer test takes the first and last entries.
constexpr LvglBuild Builds[] = {{"8.3", 8, 3}, {"9.2", 9, 2}, {"9.3", 9, 3}};

std::vector<std::string> VersionFlags(const LvglBuild& build) {
  return {"-I", Data("lvgl"), "-DTEST_LVGL_MAJOR=" + std::to_string(build.Major),
          "-DTEST_LVGL_MINOR=" + std::to_string(build.Minor)};
}

// Name is joined to the font's name to make the test's name, which GoogleTest requires to be
// unique and made of letters, digits or underscores.
struct LvglPixels {
  const char* Name;
  int Depth;
  LvglBitmaps Bitmaps;
};
constexpr LvglPixels OneBit{"OneBit", 1, LvglBitmaps::Plain};
constexpr LvglPixels Grey2Compressed{"Grey2Compressed", 2, LvglBitmaps::Compressed};
constexpr LvglPixels Grey4{"Grey4", 4, LvglBitmaps::Plain};
constexpr LvglPixels Grey4Compressed{"Grey4Compressed", 4, LvglBitmaps::Compressed};
constexpr LvglPixels Grey8{"Grey8", 8, LvglBitmaps::Plain};

struct LvglCase {
  EmbeddedFontCase Font;
  LvglPixels Pixels;
};

void PrintTo(const LvglCase& c, std::ostream* out) { *out << c.Font.Name << c.Pixels.Name; }

// Pairs each font with each kind of pixels, so two fonts and the five kinds above would give ten
// cases.
std::vector<LvglCase> Cases(std::initializer_list<LvglPixels> pixels) {
  std::vector<LvglCase> cases;
  for (const EmbeddedFontCase& font : EmbeddedFontCases())
    for (const LvglPixels& p : pixels) cases.push_back({font, p});
  return cases;
}

std::string CaseName(const testing::TestParamInfo<LvglCase>& info) {
  return std::string(info.param.Font.Name) + info.param.Pixels.Name;
}

class LvglFontFile : public testing::TestWithParam<LvglCase> {
protected:
  // Each test starts from a font captured, encoded and written anew. A failed ASSERT here keeps
  // GoogleTest from running the test body, so the bodies can use font_, file_ and characters_
  // without checking them again.
  void SetUp() override {
    font_ = CaptureEmbeddedFont(GetParam().Font, GetParam().Pixels.Depth);
    // An image without codes would let the loops over glyphs pass with nothing compared.
    ASSERT_GT(font_.Image.Codes, 0);
    ASSERT_EQ(font_.Image.Depth, GetParam().Pixels.Depth);
    // The name given here becomes the C symbol, so it must match the -DFONT=test_font that the
    // renderer is compiled with.
    const ContainerOutcome lvgl =
        EncodeLvgl(font_.Image, font_.Face, "test_font", CodeSet().set(), GetParam().Pixels.Bitmaps);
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
  EXPECT_TRUE(CheckLvglRoundTrip(font_.Image, font_.Face, GetParam().Pixels.Bitmaps, error)) << error;
}

TEST_P(LvglFontFile, CompilesStrictlyAsC99AndCpp17ForEveryLvglVersion) {
  const std::string cc = FindProgram("cc"), cxx = FindProgram("c++");
  // A machine without both compilers fails the test rather than skipping it.
  ASSERT_FALSE(cc.empty() || cxx.empty());
  const bool compressed = GetParam().Pixels.Bitmaps == LvglBitmaps::Compressed;
  for (const LvglBuild& build : Builds) {
    // LVGL 9.0 to 9.2 draw no 8-bit glyph: the file says so as it compiles.
    const bool drawn = GetParam().Pixels.Depth != 8 || build.Major == 8 || build.Minor >= 3;
    // -x sets the language for the inputs that follow it, so it has to come before file_; the C++
    // arguments below compile the same .c file that way.
    std::vector<std::string> c{"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-x", "c", "-c", file_, "-o",
                               dir_.File("c.o")};
    std::vector<std::string> cpp{"-std=c++17", "-Wall", "-Wextra", "-Werror", "-x", "c++", "-c", file_, "-o",
                                 dir_.File("cpp.o")};
    // Both lists are built again for each version, so the flags put in front of them do not pile
    // up from one version to the next.
    for (std::vector<std::string>* args : {&c, &cpp}) {
      std::vector<std::string> flags = VersionFlags(build);
      // Without this define a compressed font stops its own compilation, which the next test
      // relies on.
      if (compressed) flags.push_back("-DLV_USE_FONT_COMPRESSED=1");
      args->insert(args->begin(), flags.begin(), flags.end());
      const ProgramRun run = RunProgram(args == &c ? cc : cxx, *args);
      // Only 8-bit fonts on 9.2 take the failing branch: 8.3 passes by its major version and 9.3
      // by its minor one. Fonts of other depths must compile everywhere.
      if (drawn) {
        EXPECT_EQ(run.Status, 0) << "LVGL " << build.Name << (args == &c ? " C99: " : " C++17: ") << run.Err;
        // -Werror already turns warnings into failures; this also catches notes or messages
        // printed by a compilation that succeeds.
        EXPECT_EQ(run.Err, "");
      } else {
        EXPECT_NE(run.Status, 0) << "LVGL " << build.Name;
        EXPECT_NE(run.Err.find("LVGL 8.3 and 9.3 and later draw"), std::string::npos) << run.Err;
      }
    }
  }
}

TEST_P(LvglFontFile, ACompressedFontDoesNotCompileWhereLvglCannotDecompressIt) {
  // The arguments leave out LV_USE_FONT_COMPRESSED on purpose. The version is 9.3 because 8-bit
  // fonts compile there too, so the bitmaps' compression alone decides which result is expected.
  const ProgramRun run = RunProgram(FindProgram("cc"), [&] {
    std::vector<std::string> args = VersionFlags(Builds[2]);
    args.insert(args.end(), {"-std=c99", "-c", file_, "-o", dir_.File("c.o")});
    return args;
  }());
  if (GetParam().Pixels.Bitmaps == LvglBitmaps::Compressed) {
    EXPECT_NE(run.Status, 0);
    EXPECT_NE(run.Err.find("set LV_USE_FONT_COMPRESSED to 1 in lv_conf.h"), std::string::npos) << run.Err;
  } else {
    EXPECT_EQ(run.Status, 0) << run.Err;
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, LvglFontFile,
                         testing::ValuesIn(Cases({OneBit, Grey2Compressed, Grey4, Grey4Compressed, Grey8})), CaseName);

// The renderer unpacks plain bitmaps; compressed ones are read back above.
class LvglPlainFontFile : public LvglFontFile {};

TEST_P(LvglPlainFontFile, ARendererWalkingLvglsMapsDrawsTheCapturedGlyphs) {
  const FontImage& image = font_.Image;
  std::string input;
  // One character a line, without the first two characters of its code point text. The comparison
  // with the renderer's output below cuts the text the same way, and expects the characters in
  // this same order.
  for (const CharacterGlyph& c : characters_) input += CodePointText(c.CodePoint).substr(2) + "\n";
  ASSERT_TRUE(WriteWholeFile(dir_.File("characters"), input));
  for (const LvglBuild& build : {Builds[0], Builds[2]}) {
    std::vector<std::string> args = VersionFlags(build);
    // The font and the renderer are compiled into one program, with the cell width and origin
    // passed as defines so that it draws into the same cell the image was captured in.
    args.insert(args.end(), {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-DFONT=test_font",
                             "-DCELL_W=" + std::to_string(image.CellWidth), "-DORIGIN_X=" + std::to_string(image.InkShift),
                             file_, Data("lvgl/render.c"), "-o", dir_.File("render")});
    const ProgramRun built = RunProgram(FindProgram("cc"), args);
    ASSERT_EQ(built.Status, 0) << built.Err;
    const ProgramRun drawn = RunProgram(dir_.File("render"), {dir_.File("characters")});
    ASSERT_EQ(drawn.Status, 0) << drawn.Out.substr(0, 400);
    // The output is read as words: for each character its code point and its advance, then
    // CellHeight rows of one word each. Background therefore has to be printed as a dot, not a
    // space. If the output ends early, row stays empty and the comparison fails.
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
        for (int x = 0; x < image.CellWidth; ++x) {
          // The image holds one byte a pixel, row after row. Zero becomes a dot and full ink '#',
          // whatever the depth; values between become a hex digit. At 4 bits, 7 gives '7' and 15
          // gives '#', so 'F' does not occur. The digits reach only to 15, which is enough for the
          // depths this suite is given.
          const unsigned value = image.Glyph(c.Glyph)[y * image.CellWidth + x];
          expected += value == 0 ? '.' : value == (1u << image.Depth) - 1 ? '#' : "0123456789ABCDEF"[value];
        }
        ASSERT_EQ(row, expected) << "LVGL " << build.Name << " " << letter << " row " << y;
      }
    }
  }
}

// The derived class gives the renderer test a suite of its own, so it can run on plain bitmaps
// alone and the base suite's tests are not repeated for it.
INSTANTIATE_TEST_SUITE_P(Fonts, LvglPlainFontFile, testing::ValuesIn(Cases({OneBit, Grey4})), CaseName);

TEST(LvglCharacterMaps, RunsGetRunMapsAndScatteredCharactersSparseOnesInOrder) {
  std::vector<char32_t> characters = CharacterRun(0x20, 0x7E);
  for (const char32_t cp : {0xA9, 0xAE}) characters.push_back(cp);
  const std::vector<char32_t> cyrillic = CharacterRun(0x410, 0x44F);
  characters.insert(characters.end(), cyrillic.begin(), cyrillic.end());
  for (const char32_t cp : {0x2013, 0x2014, 0x20AC}) characters.push_back(cp);
  // The distance is 0x1F600 - 0x2013 = 0x1D5ED, above 0xFFFF, so this character cannot join the
  // sparse map before it and needs a fifth one.
  characters.push_back(0x1F600);  // more than 16 bits past U+2013
  const FontImage image = BarSet(characters);
  const ContainerOutcome lvgl = EncodeLvgl(image, BarFace(), "bars");
  ASSERT_TRUE(lvgl.Ok()) << lvgl.Error;
  LvglFont font;
  std::string error;
  ASSERT_TRUE(ReadLvglStrictly(Text(lvgl.Bytes), "bars", font, error)) << error;
  // This has to stop the test when it fails, since the lines below index all five maps.
  ASSERT_EQ(font.Maps.size(), 5u);
  EXPECT_FALSE(font.Maps[0].Sparse);
  EXPECT_EQ(font.Maps[0].RangeStart, 0x20);
  // The length counts both ends: 0x7E - 0x20 + 1 = 0x5F, or 95 characters.
  EXPECT_EQ(font.Maps[0].RangeLength, 0x5F);
  EXPECT_TRUE(font.Maps[1].Sparse);
  // A sparse map lists distances from its first character, not code points: 0xA9 is 0 and 0xAE is
  // 5.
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
  // With no code points of its own, the image leaves it to the face's code page to say which
  // character each of the 256 codes is.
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
  // 0x80 is 128, a multiple of 8, so the bar is 1 wide. The width shows that U+20AC leads to the
  // glyph of code 0x80 and not merely to some glyph.
  EXPECT_EQ(euro.Width, 1 + 0x80 % 8);  // the bar of code 0x80
  ASSERT_TRUE(LvglGlyph(font, 0xF701, LvglVersion::V9, control));
  // By the same rule a width of 2 fits code 1: 1 + 1 % 8. That code is reached through U+F701.
  EXPECT_EQ(control.Width, 2);
  // Code 0x80 is found as the euro sign, so U+0080 itself must have no glyph.
  EXPECT_FALSE(LvglGlyph(font, 0x80, LvglVersion::V9, euro));
  EXPECT_TRUE(CheckLvglRoundTrip(image, face, error)) << error;
}

TEST(LvglGrey, TwoBitsAPixelComeBackAsTheyWere) {
  FontImage image = BarSet(CharacterRun(0x41, 0x5A));
  image.Depth = 2;
  // Multiplying leaves background at 0 and turns ink of 1 into 1, 2 or 3 by its column, so one row
  // holds several greys and none passes 3, the most that 2 bits hold.
  for (int g = 0; g < image.Codes; ++g)
    for (int x = 0; x < image.CellWidth; ++x) image.Glyph(g)[2 * image.CellWidth + x] *= static_cast<std::uint8_t>(1 + x % 3);
  std::string error;
  EXPECT_TRUE(CheckLvglRoundTrip(image, BarFace(), error)) << error;
}

// Runs of every length the code treats apart: a value alone, twice (a
// repeat begins), up to ten 1 bits, the eleventh with its count, the count's
// largest, and longer runs that go on from a value of their own; of ink and
// of background between ink, in one row, and down many rows XORed to zero.
TEST(LvglCompression, RunsOfEveryLengthComeBackAsTheyWere) {
  const std::vector<int> lengths{1, 2, 3, 11, 12, 13, 14, 74, 75, 76, 77, 78, 150, 151, 152, 153, 250};
  // The run includes both ends, so 17 lengths give 35 characters: two glyphs for each length, and
  // a last one that keeps its bar.
  std::vector<char32_t> characters = CharacterRun(0x41, static_cast<char32_t>(0x41 + 2 * lengths.size()));
  // The longest run needs 1 + 250 + 1 = 252 pixels in a row, exactly the cell's width. A longer
  // length in the list needs a wider cell, or it would spill into the next row.
  FontImage image = BarSet(characters, 252, 40);
  for (const int depth : {2, 4}) {
    image.Depth = depth;
    const auto top = static_cast<std::uint8_t>((1 << depth) - 1);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      // The even glyph has a run of full ink, the odd one a run of background. Every other even
      // glyph repeats its row down 30 rows; the remaining glyphs have two rows.
      for (const int g : {static_cast<int>(2 * i), static_cast<int>(2 * i + 1)}) {
        std::uint8_t* glyph = image.Glyph(g);
        // The same image serves both depths, so what the previous depth drew has to be cleared
        // first.
        std::fill_n(glyph, image.GlyphBytes(), 0);
        const std::uint8_t inside = g % 2 == 0 ? top : 0;
        // The ends, 1 and 2, differ from 0 and from full ink (3 or 15), so the run between them
        // has exactly the length listed. Being ink, they also keep a run of background inside the
        // ink box.
        glyph[0] = 1;
        std::fill_n(glyph + 1, lengths[i], inside);
        glyph[lengths[i] + 1] = 2;
        // Rows alike below: each XORs to a row of zeros with the one above.
        for (int y = 1; y < (g % 4 == 0 ? 30 : 2); ++y) std::copy_n(glyph, image.CellWidth, glyph + y * image.CellWidth);
        // The pixels were replaced, so the box is measured again to agree with them: lengths[i] +
        // 2 wide.
        image.Metrics[static_cast<std::size_t>(g)].Ink = InkBoxOf(glyph, image.CellWidth, image.CellHeight);
      }
    }
    std::string error;
    EXPECT_TRUE(CheckLvglRoundTrip(image, BarFace(), LvglBitmaps::Compressed, error)) << depth << " bits: " << error;
  }
}

TEST(LvglCompression, MakesTheBitmapsOfARealGreyFontSmaller) {
  const ContainerFont font = CaptureEmbeddedFont(EmbeddedFontCases()[0], 4);
  ASSERT_GT(font.Image.Codes, 0);
  const ContainerOutcome plain = EncodeLvgl(font.Image, font.Face, "plain");
  const ContainerOutcome compressed =
      EncodeLvgl(font.Image, font.Face, "packed", CodeSet().set(), LvglBitmaps::Compressed);
  ASSERT_TRUE(plain.Ok() && compressed.Ok()) << plain.Error << compressed.Error;
  LvglFont a, b;
  std::string error;
  ASSERT_TRUE(ReadLvglStrictly(Text(plain.Bytes), "plain", a, error)) << error;
  ASSERT_TRUE(ReadLvglStrictly(Text(compressed.Bytes), "packed", b, error)) << error;
  // The sizes are of the bitmaps read back, not of the source text. The compressed one must save
  // more than a tenth: against 1000 plain bytes it has to be below 900.
  EXPECT_LT(b.Bitmap.size(), a.Bitmap.size() * 9 / 10) << a.Bitmap.size() << " plain, " << b.Bitmap.size();
}

TEST(LvglCompression, IsRefusedBelowTwoAndAboveFourBits) {
  for (const int depth : {1, 8}) {
    FontImage image = BarSet(CharacterRun(0x41, 0x43));
    image.Depth = depth;
    const ContainerOutcome lvgl = EncodeLvgl(image, BarFace(), "bars", CodeSet().set(), LvglBitmaps::Compressed);
    EXPECT_FALSE(lvgl.Ok());
    // A refusal must give no bytes at all, so that a caller cannot write half a font.
    EXPECT_TRUE(lvgl.Bytes.empty());
    EXPECT_NE(lvgl.Error.find("compresses 2 or 4 bits"), std::string::npos) << lvgl.Error;
  }
}

struct LimitCase {
  const char* Name;
  FontImage Image;
  const char* Named;  // what the refusal names
  LvglBitmaps Bitmaps = LvglBitmaps::Plain;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.Name; }

std::vector<LimitCase> LimitCases() {
  FontImage wide = BarSet(CharacterRun(0x41, 0x43));
  // adv_w counts sixteenths of a pixel: 256 * 16 = 4096, one more than 12 bits hold, while 255
  // would give 4080 and fit.
  wide.Metrics[1].Advance = 256;
  FontImage backwards = BarSet(CharacterRun(0x41, 0x43));
  // The field is unsigned, so a negative advance has no value in it.
  backwards.Metrics[2].Advance = -1;
  // 1700 full 72 x 72 glyphs take more than a megabyte.
  FontImage large = BarSet(CharacterRun(0x4E00, 0x4E00 + 1699), 72, 72);
  // At 1 bit a glyph takes 72 * 72 / 8 = 648 bytes, so the last one would start at 1699 * 648 =
  // 1100952, past the 1048575 that 20 bits reach. The ink box covers the whole cell, so there is
  // no blank edge to leave out.
  for (int g = 0; g < large.Codes; ++g) {
    std::fill_n(large.Glyph(g), large.GlyphBytes(), 1);
    large.Metrics[static_cast<std::size_t>(g)] = {72, {0, 0, 72, 72}};
  }
  // 210 of 8 bits, or 450 of 4 bits compressed from noise, do too.
  FontImage grey = BarSet(CharacterRun(0x4E00, 0x4E00 + 209), 72, 72);
  FontImage noise = BarSet(CharacterRun(0x4E00, 0x4E00 + 449), 72, 72);
  // At 8 bits a glyph takes 5184 bytes and the last of 210 starts at 1083456. At 4 bits 450 glyphs
  // take 1166400 bytes before compression, which noise hardly shortens.
  grey.Depth = 8;
  noise.Depth = 4;
  // A fixed seed gives the same noise in every run, so the compressed size does not change between
  // runs.
  std::uint32_t seed = 1;
  for (FontImage* image : {&grey, &noise}) {
    for (int g = 0; g < image->Codes; ++g) {
      for (std::size_t i = 0; i < image->GlyphBytes(); ++i) {
        // The unsigned product wraps at 32 bits, as this kind of generator needs.
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low ones repeat after a short period. The remainder
        // plus 1 runs from 1 to 255 at 8 bits and from 1 to 15 at 4, so each pixel has ink and
        // fits its depth.
        image->Glyph(g)[i] = static_cast<std::uint8_t>(1 + (seed >> 16) % ((1u << image->Depth) - 1));
      }
      image->Metrics[static_cast<std::size_t>(g)] = {72, {0, 0, 72, 72}};
    }
  }
  return {{"AdvancePast12Bits", wide, "12-bit adv_w"},
          {"NegativeAdvance", backwards, "12-bit adv_w"},
          {"BitmapPast20BitOffsets", large, "20-bit bitmap_index"},
          {"GreyBitmapPast20BitOffsets", grey, "20-bit bitmap_index"},
          {"CompressedBitmapPast20BitOffsets", noise, "20-bit bitmap_index", LvglBitmaps::Compressed}};
}

class LvglLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(LvglLimits, AreRefusedNamingTheFieldAndNothingIsWritten) {
  // The same font name and face serve all the cases, so only the image and the kind of bitmaps can
  // cause the refusal.
  const ContainerOutcome lvgl = EncodeLvgl(GetParam().Image, BarFace(), "limits", CodeSet().set(), GetParam().Bitmaps);
  EXPECT_FALSE(lvgl.Ok());
  EXPECT_TRUE(lvgl.Bytes.empty());
  EXPECT_NE(lvgl.Error.find(GetParam().Named), std::string::npos) << lvgl.Error;
  EXPECT_NE(lvgl.Error.find("does not fit its fields"), std::string::npos) << lvgl.Error;
}

INSTANTIATE_TEST_SUITE_P(Fields, LvglLimits, testing::ValuesIn(LimitCases()),
                         [](const testing::TestParamInfo<LimitCase>& info) { return info.param.Name; });

}  // namespace
