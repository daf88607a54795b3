// SPDX-License-Identifier: MIT
#include "Capture.h"
#include "CodePage.h"
#include "FontCatalog.h"
#include "FontImage.h"
#include "Glyphs.h"

#include "FileBytes.h"
#include "GlyphTables.h"
#include "SfntTables.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

// Feeds font files to the capture code as raw bytes and checks what lands in the process-wide
// glyph table. FromBytes is the common path: it reads a file, captures it under a name that cannot
// match, and returns a snapshot while the table itself stays filled. Tests can therefore compare
// snapshots with each other or measure the live table, but must do the latter before the next
// capture replaces it. The cases compare against captures made by name, look at made-up bold and
// slant, try a symbol-only face, and feed in unusable bytes. TearDown empties the table so no
// glyphs pass from one test to the next.
class GivenFaceTest : public testing::Test {
protected:
  void TearDown() override { ClearGlyphs(); }

  // The table captured from the file's bytes, under a name nobody installed.
  static FontImage FromBytes(TFont font, const std::string& file, CaptureOutcome& outcome) {
    // The contents are held in a local so that they outlast the capture call, whether or not
    // BytesOf copies them.
    const std::string bytes = ReadWholeFile(file);
    EXPECT_FALSE(bytes.empty()) << file;
    // The font came in by value, so the caller's copy keeps its name. With this name a match can
    // only come from the bytes.
    font.Name = "Not Installed Anywhere";
    outcome = CaptureGlyphs(font, BytesOf(bytes));
    // The ASSERT macros return without a value and so cannot be used here; after a failure the
    // snapshot is still taken.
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
  // If the catalog picked another file, the two captures below would compare different faces, so
  // the test stops here.
  ASSERT_EQ(FontCatalog::Resolve(GetParam().Font).File, GetParam().File);
  const CaptureOutcome byName = CaptureGlyphs(GetParam().Font);
  ASSERT_EQ(byName.Status, CaptureStatus::Captured);
  const FontImage expected = SnapshotGlyphs();
  // Without this, a second capture that did nothing would leave the first table in place and still
  // match.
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
  // InkInTable reads the live table, so the regular weight has to be measured before the bold
  // capture replaces it.
  const long regularInk = InkInTable();
  (void)FromBytes(MakeFont("", -20, {fsBold}), file, outcome);
  // Bold must add more than a tenth: from 1000 ink pixels it has to pass 1100.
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

// A face whose only character map is a symbol map draws its pictures by byte
// (U+F000 + byte), whatever the script: here the Latin-1 letters of the face
// it was made from, as that face draws them through ISO-8859-1.
struct ScriptCase {
  const char* Name;
  TFontCharset Charset;
};
void PrintTo(const ScriptCase& value, std::ostream* out) { *out << value.Name; }

class OnlyASymbolMap : public GivenFaceTest, public testing::WithParamInterface<ScriptCase> {};

TEST_P(OnlyASymbolMap, DrawsTheFacesPicturesByByteInAnyScript) {
  // The temporary string lives until the end of this statement, long enough for the new face to be
  // built from it.
  const FaceBytes symbolic = WithOnlyASymbolMap(BytesOf(ReadWholeFile(DejaVuSansFile)));
  ASSERT_FALSE(symbolic.empty());
  std::string reason;
  const std::optional<CodePage> latin1 = CodePage::Named("ISO-8859-1", reason);
  ASSERT_TRUE(latin1.has_value()) << reason;
  const TFont original = MakeFontInPoints("DejaVu Sans", 12);
  ASSERT_EQ(FontCatalog::Resolve(original).File, DejaVuSansFile);
  ASSERT_EQ(CaptureGlyphs(original, *latin1).Status, CaptureStatus::Captured);
  const FontImage expected = SnapshotGlyphs();
  ClearGlyphs();

  // The empty name leaves the bytes as the only source, and the size matches the 12 points of the
  // expected table.
  const CaptureOutcome outcome = CaptureGlyphs(MakeFontInPoints("", 12, {}, GetParam().Charset), symbolic);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured) << outcome.Detail;
  const FontImage table = SnapshotGlyphs();
  ASSERT_EQ(table.Codes, GlyphCount);
  // Two blank tables would also compare equal, so some ink is required first.
  EXPECT_GT(InkInTable(), 0);
  for (int code = 0; code < GlyphCount; ++code) EXPECT_EQ(GlyphOf(table, code), GlyphOf(expected, code)) << "code " << code;
}

INSTANTIATE_TEST_SUITE_P(Scripts, OnlyASymbolMap,
                         testing::Values(ScriptCase{"Western", DEFAULT_CHARSET}, ScriptCase{"Cyrillic", RUSSIAN_CHARSET},
                                         ScriptCase{"Greek", GREEK_CHARSET}, ScriptCase{"Oem", OEM_CHARSET},
                                         ScriptCase{"Symbol", SYMBOL_CHARSET}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GivenFaceTest, BytesThatHoldNoFaceAreUnavailableAndKeepTheTable) {
  ASSERT_EQ(CaptureGlyphs(TFont{}).Status, CaptureStatus::Captured);
  const FontImage before = SnapshotGlyphs();
  std::string half = ReadWholeFile(DejaVuSansFile);
  // Keeps just the first 40 bytes, so the input begins like a real font file and then breaks off.
  half.resize(40);
  for (const std::string& bytes : {std::string(), std::string(4096, '\0'), half}) {
    const CaptureOutcome outcome = CaptureGlyphs(TFont{}, BytesOf(bytes));
    EXPECT_EQ(outcome.Status, CaptureStatus::FontUnavailable) << bytes.size() << " bytes";
    EXPECT_FALSE(outcome.Detail.empty());
    // Checked after each input, so a failed capture that cleared or partly filled the table shows
    // up at once.
    EXPECT_TRUE(TableIs(before));
  }
}

}  // namespace
