// SPDX-License-Identifier: MIT
// Our GFX header through C compilers: it compiles alone, strictly, as C99 and
// C++17, and a renderer that follows the published meaning of the fields
// draws the capture's pixels from it. Names from outside in the comments of
// it and of the C array leave both compiling without a warning.
#include "CSource.h"
#include "Capture.h"
#include "ContainerFonts.h"
#include "GfxFont.h"
#include "OutputFormats.h"
#include "FileBytes.h"
#include "Subprocess.h"
#include "TempDir.h"
#include "Tools.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Captures the face and writes its header to a folder of its own before each test. If an ASSERT in
// SetUp fails, gtest skips the test body, so the bodies can rely on header_ naming an encoded font
// with all 256 codes.
class GfxHeader : public testing::TestWithParam<ContainerFontCase> {
protected:
  void SetUp() override {
    font_ = CaptureContainerFont(GetParam());
    ASSERT_EQ(font_.Image.Codes, GlyphCount);
    const ContainerOutcome gfx = EncodeGfx(font_.Image, font_.Face, "TestFont", {0, 255});
    ASSERT_TRUE(gfx.Ok()) << gfx.Error;
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // file is complete before a compiler opens it. The path is stored in header_ within the same
    // expression.
    std::ofstream(header_ = dir_.File("TestFont.h"), std::ios::binary)
        .write(reinterpret_cast<const char*>(gfx.Bytes.data()), static_cast<std::streamsize>(gfx.Bytes.size()));
  }
  ContainerFont font_;
  TempDir dir_;
  std::string header_;
};

TEST_P(GfxHeader, CompilesAloneAsStrictC99AndCpp17) {
  const std::string cc = FindProgram("cc"), cxx = FindProgram("c++");
  ASSERT_FALSE(cc.empty() || cxx.empty());
  // The language is given with -x because the compiler would otherwise take the .h suffix as a
  // request for a precompiled header.
  const ProgramRun c = RunProgram(cc, {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-x", "c", "-c", header_,
                                       "-o", dir_.File("c.o")});
  EXPECT_EQ(c.Status, 0) << c.Err;
  // The error output must be empty as well, which also catches messages that do not change the
  // exit status.
  EXPECT_EQ(c.Err, "");
  const ProgramRun cpp = RunProgram(cxx, {"-std=c++17", "-Wall", "-Wextra", "-pedantic", "-Werror", "-x", "c++", "-c",
                                          header_, "-o", dir_.File("cpp.o")});
  EXPECT_EQ(cpp.Status, 0) << cpp.Err;
  EXPECT_EQ(cpp.Err, "");
}

TEST_P(GfxHeader, TwoFontsGoIntoOneProgramTheTypesDeclaredOnce) {
  const ContainerOutcome other = EncodeGfx(font_.Image, font_.Face, "OtherFont", {0x41, 0x5A});
  ASSERT_TRUE(other.Ok()) << other.Error;
  ASSERT_TRUE(WriteWholeFile(dir_.File("OtherFont.h"), {reinterpret_cast<const char*>(other.Bytes.data()), other.Bytes.size()}));
  // TestFont.h is included twice on purpose: its guard must hide the second copy. The types shared
  // with OtherFont.h must be declared once too, as strict C99 does not allow a typedef to be
  // repeated. The quoted names are found because the headers lie beside both.c.
  ASSERT_TRUE(WriteWholeFile(dir_.File("both.c"), "#include \"TestFont.h\"\n#include \"OtherFont.h\"\n#include \"TestFont.h\"\n"
                                                  "int main(void) { return TestFont.first == 0 && OtherFont.first == 0x41 ? 0 : 1; }\n"));
  const ProgramRun built = RunProgram(FindProgram("cc"), {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror",
                                                          dir_.File("both.c"), "-o", dir_.File("both")});
  ASSERT_EQ(built.Status, 0) << built.Err;
  EXPECT_EQ(RunProgram(dir_.File("both"), {}).Status, 0);
}

TEST_P(GfxHeader, ARendererFollowingTheFieldsDrawsTheCapturedPixels) {
  const FontImage& image = font_.Image;
  // The cell size, baseline and origin are passed as macros, since the renderer needs them to
  // place each glyph in the captured cell. The quotes around the header's path are part of the
  // macro's value.
  const ProgramRun built = RunProgram(
      FindProgram("cc"), {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-DFONT=TestFont",
                          "-DFONT_HEADER=\"" + header_ + "\"", "-DCELL_W=" + std::to_string(image.CellWidth),
                          "-DCELL_H=" + std::to_string(image.CellHeight), "-DBASELINE=" + std::to_string(image.Baseline),
                          "-DORIGIN_X=" + std::to_string(image.InkShift), TestDataFile("gfx/render.c").string(), "-o",
                          dir_.File("render")});
  ASSERT_EQ(built.Status, 0) << built.Err;
  const ProgramRun drawn = RunProgram(dir_.File("render"), {});
  ASSERT_EQ(drawn.Status, 0) << drawn.Out;
  std::istringstream lines(drawn.Out);
  for (int code = 0; code < GlyphCount; ++code) {
    // When the output ends too soon, the extraction leaves these at -1, so the check of the code
    // fails instead of comparing stale values.
    int readCode = -1, advance = -1;
    lines >> readCode >> advance;
    ASSERT_EQ(readCode, code);
    EXPECT_EQ(advance, image.Metrics[static_cast<std::size_t>(code)].Advance) << code;
    // After the code and its advance come CellHeight words of CellWidth characters, '#' for ink
    // and '.' for none. Reading by words skips the line ends.
    for (int y = 0; y < image.CellHeight; ++y) {
      std::string row;
      lines >> row;
      std::string expected;
      for (int x = 0; x < image.CellWidth; ++x) expected += image.Glyph(code)[y * image.CellWidth + x] != 0 ? '#' : '.';
      ASSERT_EQ(row, expected) << "code " << code << " row " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, GfxHeader, testing::ValuesIn(ContainerFontCases()),
                         [](const testing::TestParamInfo<ContainerFontCase>& info) { return info.param.Name; });

// The GFX headers of one face at several sizes, by their default names, and of
// names that differ only in case, go into one program side by side: each has
// a guard of its own, so none hides another.
class GfxHeaders : public testing::Test {
protected:
  // Goes through the format table and not EncodeGfx directly, so the font's name comes from
  // input.Name(), which also names the file. The checks are EXPECT because gtest's ASSERT works
  // only in functions that return void.
  std::string Write(const FormatInput& input) {
    const ContainerOutcome gfx = FindFormat("gfx")->Encode(input);
    EXPECT_TRUE(gfx.Ok()) << gfx.Error;
    const std::string file = input.Name() + ".h";
    EXPECT_TRUE(WriteWholeFile(dir_.File(file), {reinterpret_cast<const char*>(gfx.Bytes.data()), gfx.Bytes.size()}));
    return file;
  }
  // A program that includes every header and returns 0 when each font's line
  // advance is the one given.
  ProgramRun Build(const std::vector<std::pair<std::string, int>>& fonts) {
    std::string program;
    // The includes all come before main, so a header hidden by another's guard leaves its font
    // undeclared and the build fails.
    for (const auto& [name, line] : fonts) program += "#include \"" + name + ".h\"\n";
    program += "int main(void) {\n  int wrong = 0;\n";
    // Writes lines such as "wrong += foo.yAdvance != 8;". The comparison binds tighter than +=, so
    // each mismatch adds 1 and the program returns their number.
    for (const auto& [name, line] : fonts)
      program += "  wrong += " + name + ".yAdvance != " + std::to_string(line) + ";\n";
    program += "  return wrong;\n}\n";
    EXPECT_TRUE(WriteWholeFile(dir_.File("fonts.c"), program));
    return RunProgram(FindProgram("cc"), {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", dir_.File("fonts.c"),
                                          "-o", dir_.File("fonts")});
  }
  TempDir dir_;
};

TEST_F(GfxHeaders, OneFaceAtSeveralSizesGetsANameAndAGuardForEach) {
  std::vector<std::pair<std::string, int>> fonts;
  for (const int points : {7, 8, 9, 10}) {
    const CaptureOutcome outcome = CaptureGlyphs(MakeFontInPoints("DejaVu Sans Mono", points));
    ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
    // The snapshot has to be taken before ClearGlyphs empties the shared table, and the table is
    // cleared before the next size is captured.
    const FontImage image = SnapshotGlyphs();
    ClearGlyphs();
    const FormatInput input{.Image = image, .Face = outcome.Face, .PointSize = points, .EncodingName = "western"};
    Write(input);
    fonts.emplace_back(input.Name(), image.CellHeight);
    // Compares the new name with the earlier ones; i + 1 < size stops short of the new name
    // itself.
    for (std::size_t i = 0; i + 1 < fonts.size(); ++i) ASSERT_NE(fonts[i].first, fonts.back().first);
  }
  const ProgramRun built = Build(fonts);
  ASSERT_EQ(built.Status, 0) << built.Err;
  EXPECT_EQ(RunProgram(dir_.File("fonts"), {}).Status, 0);
}

TEST_F(GfxHeaders, NamesThatDifferOnlyInCaseGetGuardsOfTheirOwn) {
  FontImage image;
  image.CellWidth = 8;
  image.Codes = GlyphCount;
  std::vector<std::pair<std::string, int>> fonts;
  // The headers become foo.h, FOO.h and Foo.h in one folder, so the file system must tell case
  // apart, or one would overwrite another.
  for (const char* name : {"foo", "FOO", "Foo"}) {
    // Gives heights of 8, 16 and 24, so that the line advance tells which font a name really
    // reached.
    image.CellHeight = 8 * static_cast<int>(fonts.size() + 1);
    image.Baseline = image.CellHeight;
    // GlyphBytes depends on the cell, so the store is sized only after the new height is set. The
    // blank pixels agree with the empty ink boxes below.
    image.Pixels.assign(GlyphCount * image.GlyphBytes(), 0);
    image.Metrics.assign(GlyphCount, GlyphMetrics{8, InkBox{}});
    Write({.Image = image, .ArrayName = name});
    fonts.emplace_back(name, image.CellHeight);
  }
  const ProgramRun built = Build(fonts);
  ASSERT_EQ(built.Status, 0) << built.Err;
  EXPECT_EQ(RunProgram(dir_.File("fonts"), {}).Status, 0);
}

struct CommentCase {
  const char* Name;
  const char* Text;  // a face and code page name as fontconfig or --encoding may give it
  friend std::ostream& operator<<(std::ostream& out, const CommentCase& c) { return out << c.Name; }
};

// The same text is used for each outside name, and the C array and the GFX header must both
// compile with it in their comments.
class NameInComment : public testing::TestWithParam<CommentCase> {
protected:
  // Strict C99 (which has trigraphs) and C++17, warning of every bidirectional control.
  void ExpectCompilesCleanly(const std::string& file) {
    for (const auto& [compiler, standard, language] :
         {std::tuple{"cc", "-std=c99", "c"}, std::tuple{"c++", "-std=c++17", "c++"}}) {
      // With =any, GCC's bidi warning covers controls that are properly closed too; by default it
      // reports only unpaired ones. That makes EmbeddingWithItsEnd a real test.
      const ProgramRun run = RunProgram(FindProgram(compiler), {standard, "-Wall", "-Wextra", "-pedantic", "-Werror",
                                                                "-Wbidi-chars=any", "-x", language, "-c", file, "-o",
                                                                dir_.File("out.o")});
      EXPECT_EQ(run.Status, 0) << language << ": " << run.Err;
      EXPECT_EQ(run.Err, "") << language;
    }
  }
  TempDir dir_;
};

TEST_P(NameInComment, LeavesTheCArrayAndTheGfxHeaderCompilingWithoutAWarning) {
  const std::string text = GetParam().Text;
  FontImage image;
  image.CellWidth = image.CellHeight = 8;
  image.Codes = GlyphCount;
  image.Baseline = 6;
  image.Pixels.assign(GlyphCount * image.GlyphBytes(), 1);
  image.Metrics.assign(GlyphCount, GlyphMetrics{8, InkBox{0, 0, 8, 8}});

  const CSourceHeader header{text, 8, 11, "regular", text, DEFAULT_CHARSET, 8, 8};
  // 2048 bytes are 256 codes of one strip of 8 rows, matching the 8 x 8 cell in the header.
  const std::vector<std::uint8_t> source = FormatCSource("font", header, std::vector<std::uint8_t>(2048));
  ASSERT_TRUE(WriteWholeFile(dir_.File("font.c"), {reinterpret_cast<const char*>(source.data()), source.size()}));
  ExpectCompilesCleanly(dir_.File("font.c"));

  FaceDescription face;
  face.Family = text;
  face.StyleName = text;
  face.EncodingName = text;
  // Every pixel was set to 1 and every ink box to the full cell, so the glyphs have real ink for
  // the encoder to pack.
  const ContainerOutcome gfx = EncodeGfx(image, face, "font", {0, 255});
  ASSERT_TRUE(gfx.Ok()) << gfx.Error;
  ASSERT_TRUE(WriteWholeFile(dir_.File("font.h"), {reinterpret_cast<const char*>(gfx.Bytes.data()), gfx.Bytes.size()}));
  ExpectCompilesCleanly(dir_.File("font.h"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameInComment,
    testing::Values(CommentCase{"CommentCloser", "Evil */ int x; /* Face"}, CommentCase{"CommentOpener", "Evil /* Face"},
                    CommentCase{"ControlCharacters", "CP8\x1b" "66\nint y;"},
                    CommentCase{"RightToLeftOverride", "Evil \u202E ecaF"},
                    CommentCase{"EmbeddingWithItsEnd", "\u202BFace\u202C"},
                    CommentCase{"Isolate", "\u2067Face\u2069 \u2066x"},
                    CommentCase{"DirectionalMarks", "Face\u200E\u200F\u061C"},
                    CommentCase{"TrigraphSplicingTheLine", "Face ?\?/"}),
    [](const testing::TestParamInfo<CommentCase>& info) { return std::string(info.param.Name); });

}  // namespace
