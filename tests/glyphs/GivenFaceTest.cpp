#include "Capture.h"
#include "FontCatalog.h"
#include "Glyphs.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Glyph {
  int Width = 0, Height = 0;
  Bytes Pixels;
  friend bool operator==(const Glyph&, const Glyph&) = default;
};

std::vector<Glyph> Table() {
  std::vector<Glyph> table;
  for (const TGlyphEntry& entry : Glyphs) {
    table.push_back({entry.Width, entry.Height, {}});
    if (entry.Data != nullptr) table.back().Pixels.assign(entry.Data, entry.Data + entry.Width * entry.Height);
  }
  return table;
}

testing::AssertionResult SameTable(const std::vector<Glyph>& expected, const std::vector<Glyph>& actual) {
  for (int code = 0; code < GlyphCount; ++code)
    if (!(expected[code] == actual[code]))
      return testing::AssertionFailure() << "first differing code " << code;
  return testing::AssertionSuccess();
}

long Ink() {
  long ink = 0;
  for (const TGlyphEntry& entry : Glyphs) ink += std::count(entry.Data, entry.Data + entry.Width * entry.Height, 1);
  return ink;
}


class GivenFaceTest : public testing::Test {
protected:
  void TearDown() override { ClearGlyphs(); }

  // The table captured from the file's bytes, under a name nobody installed.
  static std::vector<Glyph> FromBytes(TFont font, const std::string& file, CaptureOutcome& outcome) {
    const Bytes bytes = FileBytes(file);
    EXPECT_FALSE(bytes.empty()) << file;
    font.Name = "Not Installed Anywhere";
    outcome = CaptureGlyphs(font, bytes);
    EXPECT_EQ(outcome.Status, CaptureStatus::Captured) << outcome.Detail;
    return Table();
  }
};

struct InstalledFace {
  const char* Name;
  const char* File;
  TFont Font;
};
void PrintTo(const InstalledFace& value, std::ostream* out) { *out << value.Name; }

class SameFileByName : public GivenFaceTest, public testing::WithParamInterface<InstalledFace> {};

TEST_P(SameFileByName, CapturesTheSameTable) {
  ASSERT_EQ(FontCatalog::Resolve(GetParam().Font).File, GetParam().File);
  const CaptureOutcome byName = CaptureGlyphs(GetParam().Font);
  ASSERT_EQ(byName.Status, CaptureStatus::Captured);
  const std::vector<Glyph> expected = Table();
  ClearGlyphs();

  CaptureOutcome given;
  const std::vector<Glyph> table = FromBytes(GetParam().Font, GetParam().File, given);
  EXPECT_EQ(given.CellWidth, byName.CellWidth);
  EXPECT_EQ(given.CellHeight, byName.CellHeight);
  EXPECT_TRUE(SameTable(expected, table));
}

INSTANTIATE_TEST_SUITE_P(
    Faces, SameFileByName,
    testing::Values(
        InstalledFace{"StartupFont", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", TFont{}},
        // A real bold or italic face is drawn as it is, never emboldened or sheared again.
        InstalledFace{"BoldFace", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                      MakeFont("DejaVu Sans", -16, {fsBold})},
        InstalledFace{"ItalicFace", "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf",
                      MakeFont("DejaVu Serif", -20, {fsItalic, fsUnderline})},
        InstalledFace{"CellHeight", "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
                      MakeFont("Liberation Mono", 30, {fsStrikeOut}, RUSSIAN_CHARSET)},
        InstalledFace{"BitmapStrike", "/usr/share/fonts/opentype/terminus/terminus-normal.otb",
                      MakeFont("Terminus", -22, {}, OEM_CHARSET)}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GivenFaceTest, PlainOutlineFaceTakesSyntheticBoldAndOblique) {
  const std::string file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  CaptureOutcome outcome;
  const std::vector<Glyph> regular = FromBytes(MakeFont("", -20), file, outcome);
  const long regularInk = Ink();
  (void)FromBytes(MakeFont("", -20, {fsBold}), file, outcome);
  EXPECT_GT(Ink(), regularInk * 11 / 10) << "emboldened";
  const std::vector<Glyph> oblique = FromBytes(MakeFont("", -20, {fsItalic}), file, outcome);
  EXPECT_FALSE(SameTable(regular, oblique)) << "sheared";
}

TEST_F(GivenFaceTest, BitmapStrikeStaysUpright) {
  const std::string file = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";
  CaptureOutcome outcome;
  const std::vector<Glyph> regular = FromBytes(MakeFont("", -16), file, outcome);
  EXPECT_TRUE(SameTable(regular, FromBytes(MakeFont("", -16, {fsItalic}), file, outcome)));
}

TEST_F(GivenFaceTest, BytesThatHoldNoFaceAreUnavailableAndKeepTheTable) {
  ASSERT_EQ(CaptureGlyphs(TFont{}).Status, CaptureStatus::Captured);
  const std::vector<Glyph> before = Table();
  Bytes half = FileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  half.resize(40);
  for (const Bytes& bytes : {Bytes{}, Bytes(4096, 0), half}) {
    const CaptureOutcome outcome = CaptureGlyphs(TFont{}, bytes);
    EXPECT_EQ(outcome.Status, CaptureStatus::FontUnavailable) << bytes.size() << " bytes";
    EXPECT_FALSE(outcome.Detail.empty());
    EXPECT_TRUE(SameTable(before, Table()));
  }
}

}  // namespace
