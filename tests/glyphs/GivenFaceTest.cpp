// SPDX-License-Identifier: MIT
#include "Capture.h"
#include "FontCatalog.h"
#include "FontImage.h"
#include "Glyphs.h"

#include "FileBytes.h"
#include "GlyphTables.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

class GivenFaceTest : public testing::Test {
protected:
  void TearDown() override { ClearGlyphs(); }

  // The table captured from the file's bytes, under a name nobody installed.
  static FontImage FromBytes(TFont font, const std::string& file, CaptureOutcome& outcome) {
    const std::string bytes = ReadWholeFile(file);
    EXPECT_FALSE(bytes.empty()) << file;
    font.Name = "Not Installed Anywhere";
    outcome = CaptureGlyphs(font, BytesOf(bytes));
    EXPECT_EQ(outcome.Status, CaptureStatus::Captured) << outcome.Detail;
    return SnapshotGlyphs();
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
  const FontImage expected = SnapshotGlyphs();
  ClearGlyphs();

  CaptureOutcome given;
  const FontImage table = FromBytes(GetParam().Font, GetParam().File, given);
  EXPECT_EQ(given.CellWidth, byName.CellWidth);
  EXPECT_EQ(given.CellHeight, byName.CellHeight);
  EXPECT_EQ(table, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, SameFileByName,
    testing::Values(
        InstalledFace{"StartupFont", DejaVuSansFile, TFont{}},
        // A real bold or italic face is drawn as it is, never emboldened or sheared again.
        InstalledFace{"BoldFace", DejaVuSansBoldFile, MakeFont("DejaVu Sans", -16, {fsBold})},
        InstalledFace{"ItalicFace", DejaVuSerifItalicFile, MakeFont("DejaVu Serif", -20, {fsItalic, fsUnderline})},
        InstalledFace{"CellHeight", LiberationMonoFile,
                      MakeFont("Liberation Mono", 30, {fsStrikeOut}, RUSSIAN_CHARSET)},
        InstalledFace{"BitmapStrike", TerminusFile, MakeFont("Terminus", -22, {}, OEM_CHARSET)}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GivenFaceTest, PlainOutlineFaceTakesSyntheticBoldAndOblique) {
  const std::string file = DejaVuSansFile;
  CaptureOutcome outcome;
  const FontImage regular = FromBytes(MakeFont("", -20), file, outcome);
  const long regularInk = InkInTable();
  (void)FromBytes(MakeFont("", -20, {fsBold}), file, outcome);
  EXPECT_GT(InkInTable(), regularInk * 11 / 10) << "emboldened";
  const FontImage oblique = FromBytes(MakeFont("", -20, {fsItalic}), file, outcome);
  EXPECT_NE(regular, oblique) << "sheared";
}

TEST_F(GivenFaceTest, BitmapStrikeStaysUpright) {
  const std::string file = TerminusFile;
  CaptureOutcome outcome;
  const FontImage regular = FromBytes(MakeFont("", -16), file, outcome);
  EXPECT_EQ(FromBytes(MakeFont("", -16, {fsItalic}), file, outcome), regular);
}

TEST_F(GivenFaceTest, BytesThatHoldNoFaceAreUnavailableAndKeepTheTable) {
  ASSERT_EQ(CaptureGlyphs(TFont{}).Status, CaptureStatus::Captured);
  const FontImage before = SnapshotGlyphs();
  std::string half = ReadWholeFile(DejaVuSansFile);
  half.resize(40);
  for (const std::string& bytes : {std::string(), std::string(4096, '\0'), half}) {
    const CaptureOutcome outcome = CaptureGlyphs(TFont{}, BytesOf(bytes));
    EXPECT_EQ(outcome.Status, CaptureStatus::FontUnavailable) << bytes.size() << " bytes";
    EXPECT_FALSE(outcome.Detail.empty());
    EXPECT_TRUE(TableIs(before));
  }
}

}  // namespace
