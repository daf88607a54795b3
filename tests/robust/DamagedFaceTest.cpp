// SPDX-License-Identifier: MIT
#include "Capture.h"
#include "FontCatalog.h"
#include "FontImage.h"
#include "Glyphs.h"

#include "FileBytes.h"
#include "GlyphTables.h"
#include "PrivateFonts.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every entry holds the cell the outcome names, in pixels of 0 and 1.
testing::AssertionResult FullTable(const CaptureOutcome& outcome) {
  for (int code = 0; code < GlyphCount; ++code) {
    const TGlyphEntry& entry = Glyphs[code];
    if (entry.Data == nullptr || entry.Width != outcome.CellWidth || entry.Height != outcome.CellHeight)
      return testing::AssertionFailure() << "code " << code << " is " << entry.Width << "x" << entry.Height;
    if (std::any_of(entry.Data, entry.Data + entry.Width * entry.Height, [](std::uint8_t p) { return p > 1; }))
      return testing::AssertionFailure() << "code " << code << " holds a value other than 0 and 1";
  }
  return testing::AssertionSuccess();
}

bool FamilyListed(const std::string& family) { return FindFamily(FontCatalog::Families(), family) != nullptr; }

// What a user's font folder may hold after a broken download or copy.
struct DamagedFace {
  const char* Name;
  const char* FileName;
  // From Liberation Mono renamed to Family, the file as it is damaged.
  std::function<std::string(const std::string&)> Damage;
  const char* Family;  // as the catalogue would list it
  bool Listed;
  CaptureStatus Outcome;
  bool Ink;  // whether the captured glyphs have any
};
void PrintTo(const DamagedFace& face, std::ostream* out) { *out << face.Name; }

std::string CutInGlyphData(const std::string& font) {
  SfntTable glyf;
  return FindTable(font, "glyf", glyf) ? font.substr(0, glyf.Offset + glyf.Length / 2) : std::string();
}

std::string ScrambledGlyphData(std::string font) {
  SfntTable glyf;
  if (!FindTable(font, "glyf", glyf) || glyf.Offset + glyf.Length > font.size()) return {};
  std::fill_n(font.begin() + static_cast<std::ptrdiff_t>(glyf.Offset), glyf.Length, '\xFF');
  return font;
}

// The table directory keeps the entries, under tags nothing reads. The glyph
// names go too, or FreeType would make a character map from them.
std::string WithoutCharacterMap(std::string font) {
  SfntTable cmap, post;
  if (!FindTable(font, "cmap", cmap) || !FindTable(font, "post", post)) return {};
  font.replace(cmap.Record, 4, "xmap");
  font.replace(post.Record, 4, "xost");
  return font;
}

class DamagedFaceTest : public testing::TestWithParam<DamagedFace> {
protected:
  void SetUp() override {
    const std::string good = RenamedLiberationMono("Tarnbytest Good");
    const std::string damaged = GetParam().Damage(RenamedLiberationMono(GetParam().Family));
    ASSERT_FALSE(good.empty()) << LiberationMonoFile;
    ASSERT_FALSE(damaged.empty());
    damaged_ = damaged;
    ASSERT_TRUE(folder_.Add("Tarnbytest Good.ttf", good));
    ASSERT_TRUE(folder_.Add(GetParam().FileName, damaged_));
    ASSERT_TRUE(folder_.Install());
    // A table from an intact face, for the refusals to keep.
    ASSERT_EQ(CaptureGlyphs(MakeFontInPoints("Tarnbytest Good", 12)).Status, CaptureStatus::Captured);
    ASSERT_GT(InkInTable(), 0);
    before_ = SnapshotGlyphs();
  }
  void TearDown() override { ClearGlyphs(); }

  void ExpectOutcome(const CaptureOutcome& outcome) {
    EXPECT_EQ(outcome.Status, GetParam().Outcome) << outcome.Detail;
    if (outcome.Status == CaptureStatus::Captured) {
      EXPECT_TRUE(FullTable(outcome));
      EXPECT_EQ(InkInTable() > 0, GetParam().Ink);
    } else {
      EXPECT_FALSE(outcome.Detail.empty());
      EXPECT_TRUE(TableIs(before_)) << "the previous table is kept";
    }
  }

  PrivateFontFolder folder_;
  std::string damaged_;
  FontImage before_;
};

TEST_P(DamagedFaceTest, IsListedOnlyWhenFontconfigReadsItAndCapturesToADefinedOutcome) {
  EXPECT_TRUE(FamilyListed("Tarnbytest Good"));
  EXPECT_EQ(FamilyListed(GetParam().Family), GetParam().Listed);

  ExpectOutcome(CaptureGlyphs(MakeFontInPoints(GetParam().Family, 12), BytesOf(damaged_)));
  // A listed face can be chosen, so its capture by name must be defined too.
  if (GetParam().Listed) {
    const CaptureOutcome byName = CaptureGlyphs(MakeFontInPoints(GetParam().Family, 12));
    ExpectOutcome(byName);
  }
}

INSTANTIATE_TEST_SUITE_P(
    LiberationMono, DamagedFaceTest,
    testing::Values(
        DamagedFace{"ZeroFilled", "Tarnbytest Zero.ttf",
                    [](const std::string& font) { return std::string(font.size(), '\0'); }, "Tarnbytest Zero", false,
                    CaptureStatus::FontUnavailable, false},
        DamagedFace{"HeaderOnly", "Tarnbytest Head.ttf", [](const std::string& font) { return font.substr(0, 12); },
                    "Tarnbytest Head", false, CaptureStatus::FontUnavailable, false},
        DamagedFace{"CutInTableDirectory", "Tarnbytest Dirc.ttf",
                    [](const std::string& font) { return font.substr(0, 100); }, "Tarnbytest Dirc", false,
                    CaptureStatus::FontUnavailable, false},
        // The name table is cut off with the end of the file, so fontconfig names the
        // family after the file; the glyph locations are gone too, so every glyph is blank.
        DamagedFace{"CutInGlyphData", "Tarnbytest Trnc.ttf", &CutInGlyphData, "Tarnbytest Trnc", true,
                    CaptureStatus::Captured, false},
        // fontconfig still knows the face, so it is offered, as listing opens no
        // face file; no glyph loads, so every glyph is blank.
        DamagedFace{"ScrambledGlyphData", "Tarnbytest Junk.ttf", &ScrambledGlyphData, "Tarnbytest Junk", true,
                    CaptureStatus::Captured, false},
        // No character reaches a glyph: every code draws the missing-glyph box.
        DamagedFace{"NoCharacterMap", "Tarnbytest Bare.ttf", &WithoutCharacterMap, "Tarnbytest Bare", true,
                    CaptureStatus::Captured, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FaceWithoutItsCodePage, DrawsTheMissingGlyphForEveryCode) {
  PrivateFontFolder folder;
  const std::string bare = WithoutCharacterMap(RenamedLiberationMono("Tarnbytest Bare"));
  ASSERT_FALSE(bare.empty());
  ASSERT_TRUE(folder.Add("Tarnbytest Bare.ttf", bare));
  ASSERT_TRUE(folder.Install());

  for (const TFontCharset charset : {DEFAULT_CHARSET, RUSSIAN_CHARSET, SYMBOL_CHARSET}) {
    TFont font = MakeFontInPoints("Tarnbytest Bare", 14);
    font.Charset = charset;
    const CaptureOutcome outcome = CaptureGlyphs(font);
    ASSERT_EQ(outcome.Status, CaptureStatus::Captured) << int{charset};
    const std::size_t cell = static_cast<std::size_t>(outcome.CellWidth) * static_cast<std::size_t>(outcome.CellHeight);
    const TGlyphEntry& first = Glyphs[0x41];
    EXPECT_GT(std::count(first.Data, first.Data + cell, 1), 0) << "the missing glyph is a box";
    // Codes 0..31 are drawn as a space, which the face lacks as well.
    for (int code = 0; code < GlyphCount; ++code)
      EXPECT_EQ(std::memcmp(Glyphs[code].Data, first.Data, cell), 0) << "code " << code << ", charset " << int{charset};
  }
  ClearGlyphs();
}

// Noto Color Emoji has colour bitmaps at one strike of 109 pixels and no
// outlines at all.
class ColourEmojiFace : public testing::Test {
protected:
  void SetUp() override {
    if (!fs::exists(NotoColorEmojiFile)) GTEST_SKIP() << NotoColorEmojiFile << " is missing (fonts-noto-color-emoji)";
    ASSERT_TRUE(folder_.Link("NotoColorEmoji.ttf", NotoColorEmojiFile));
    ASSERT_TRUE(folder_.Install());
    ASSERT_EQ(CaptureGlyphs(TFont{}).Status, CaptureStatus::Captured);
    before_ = SnapshotGlyphs();
  }
  void TearDown() override { ClearGlyphs(); }

  PrivateFontFolder folder_;
  FontImage before_;
};

TEST_F(ColourEmojiFace, IsOfferedAtItsOneStrikeAndRefusedAsTooTallKeepingTheTable) {
  const std::vector<FontFamilyInfo> families = FontCatalog::Families();
  const FontFamilyInfo* emoji = FindFamily(families, "Noto Color Emoji");
  ASSERT_NE(emoji, nullptr);
  EXPECT_FALSE(emoji->Scalable);
  EXPECT_EQ(emoji->StrikePixelSizes, std::vector<int>{109});

  const std::string file = ReadWholeFile(NotoColorEmojiFile);
  for (const int points : {6, 12, 48}) {
    for (const CaptureOutcome& outcome : {CaptureGlyphs(MakeFontInPoints("Noto Color Emoji", points)),
                                          CaptureGlyphs(MakeFontInPoints("Noto Color Emoji", points), BytesOf(file))}) {
      EXPECT_EQ(outcome.Status, CaptureStatus::CellTooTall) << points << " pt";
      EXPECT_GT(outcome.CellHeight, SurfaceSize);
      EXPECT_TRUE(TableIs(before_));
    }
  }
}

}  // namespace
