// SPDX-License-Identifier: MIT
// The capture of a set of Unicode characters into an image of its own, beside
// the live table of 256 codes.
#include "Capture.h"
#include "FontImage.h"
#include "Glyphs.h"

#include "AllocationSeam.h"
#include "EmptyFontConfig.h"
#include "FileBytes.h"
#include "FreeTypeOracle.h"
#include "GlyphTables.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Latin with accents, Cyrillic, Greek, arrows and box drawing.
std::vector<char32_t> ScriptsSet() {
  // The ranges below run upwards and do not overlap, so the list comes out ascending and without
  // repeats: 449 characters in all. The tests compare the code points and missing characters of a
  // capture with it directly, so a range added here has to keep that order.
  std::vector<char32_t> set;
  const auto range = [&](char32_t first, char32_t last) {
    for (char32_t c = first; c <= last; ++c) set.push_back(c);
  };
  range(0x20, 0x7E);
  range(0xC0, 0xFF);
  range(0x0391, 0x03A1);
  // The Greek is split in two to step over U+03A2, which Unicode leaves unassigned between capital
  // rho and capital sigma.
  range(0x03A3, 0x03C9);
  range(0x0400, 0x045F);
  range(0x2190, 0x2199);
  range(0x2500, 0x257F);
  return set;
}

// Four digits are the least, so 'A' gives U+0041 while U+1F600 keeps its five. The longest result,
// U+FFFFFFFF, takes 11 bytes with its terminator and fits the buffer.
std::string Hex(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// Every glyph of a set capture is FreeType's own bitmap of its character,
// placed at the image's origin, and its metrics are the capture's.
void ExpectFreeTypesGlyphs(const FontImage& image, const CaptureOutcome& outcome) {
  // The three sizes are asserted first because the loop below indexes all three stores by glyph
  // number. A failed assertion returns from this helper only; the calling test runs on.
  ASSERT_EQ(image.CodePoints.size(), static_cast<std::size_t>(image.Codes));
  ASSERT_EQ(image.Metrics.size(), static_cast<std::size_t>(image.Codes));
  ASSERT_EQ(image.Pixels.size(), static_cast<std::size_t>(image.Codes) * image.GlyphBytes());
  EXPECT_EQ(image.CellWidth, outcome.CellWidth);
  EXPECT_EQ(image.CellHeight, outcome.CellHeight);
  EXPECT_EQ(image.Baseline, outcome.Baseline);
  EXPECT_EQ(image.InkShift, outcome.InkShift);
  EXPECT_EQ(image.Depth, 1);
  // The oracle is opened on the face the capture reports, not on the font asked for, so both sides
  // draw from the same face even if the request was resolved to another.
  const FreeTypeOracle freeType(outcome.Face);
  for (int i = 0; i < image.Codes; ++i) {
    const char32_t c = image.CodePoints[static_cast<std::size_t>(i)];
    int outside = 0;
    const std::vector<std::uint8_t> expected =
        freeType.Cell(c, image.CellWidth, image.CellHeight, image.InkShift, image.Baseline, outside);
    ASSERT_EQ(outside, 0) << Hex(c);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), image.Glyph(i))) << Hex(c);
    const GlyphMetrics& metrics = image.Metrics[static_cast<std::size_t>(i)];
    // FreeType gives advances in 64ths of a pixel, so adding 32 before the shift rounds to the
    // nearest pixel: 480 (7.5 pixels) gives 8, and 464 (7.25) gives 7. The value is read from the
    // face's glyph slot, which holds only the last glyph loaded, so this has to follow the Cell
    // call for the same character.
    ASSERT_EQ(metrics.Advance, static_cast<int>((freeType.Face()->glyph->advance.x + 32) >> 6)) << Hex(c);
    ASSERT_EQ(metrics.Ink, InkBoxOf(image.Glyph(i), image.CellWidth, image.CellHeight)) << Hex(c);
  }
}

class SetCapture : public testing::Test {
protected:
  // The allocator and the live glyph table outlast a test. GoogleTest runs this after a failed
  // assertion too, so the next test does not start with what this one left.
  void TearDown() override {
    SetGlyphAllocator(nullptr);
    ClearGlyphs();
  }

  // An assigned empty vector still counts as a set: the tests expect NoCharacters for it, while a
  // request whose Characters is left alone is captured by its Encoding.
  static CaptureRequest Set(std::vector<char32_t> characters, CellRule rule = CellRule::AtLeastEm) {
    CaptureRequest request;
    request.Rule = rule;
    request.Characters = std::move(characters);
    return request;
  }
};

// Name becomes the last part of the test's name, so GoogleTest needs it to be unique in the suite
// and made of letters, digits and underscores.
struct SetCase {
  const char* Name;
  TFont Font;
  CellRule Rule;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of a dump of its bytes.
void PrintTo(const SetCase& c, std::ostream* out) { *out << c.Name; }

class ScriptsSetCapture : public SetCapture, public testing::WithParamInterface<SetCase> {};

TEST_P(ScriptsSetCapture, GivesFreeTypesGlyphOfEveryCharacterInOrder) {
  const std::vector<char32_t> set = ScriptsSet();
  FontImage image;
  const CaptureOutcome outcome = CaptureImage(GetParam().Font, Set(set, GetParam().Rule), image);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  // What the face's own map has, in the set's order, and what it lacks.
  const FreeTypeOracle freeType(outcome.Face);
  // The loop keeps the set's order in both lists, so each can be compared whole with the
  // capture's, which is ascending as well.
  std::vector<char32_t> present, missing;
  for (const char32_t c : set) (freeType.Has(c) ? present : missing).push_back(c);
  // A face with hardly any of the 449 characters would let the comparisons below pass while
  // checking little.
  ASSERT_GT(present.size(), 300u);
  EXPECT_EQ(outcome.Missing, missing);
  EXPECT_EQ(image.CodePoints, present);
  ExpectFreeTypesGlyphs(image, outcome);
}

// The cases vary the family, the size, the slant and the cell rule; the monospaced one is the case
// for the Tight rule.
INSTANTIATE_TEST_SUITE_P(
    Faces, ScriptsSetCapture,
    testing::Values(SetCase{"DejaVuSans12", MakeFontInPoints("DejaVu Sans", 12), CellRule::AtLeastEm},
                    SetCase{"LiberationSans7", MakeFontInPoints("Liberation Sans", 7), CellRule::AtLeastEm},
                    SetCase{"DejaVuSerifItalic9", MakeFontInPoints("DejaVu Serif", 9, {fsItalic}), CellRule::AtLeastEm},
                    SetCase{"DejaVuSansMono10Tight", MakeFontInPoints("DejaVu Sans Mono", 10), CellRule::Tight},
                    SetCase{"DejaVuSansLightOblique8", MakeFontInPoints("DejaVu Sans Light", 8, {fsItalic}),
                            CellRule::AtLeastEm}),
    [](const testing::TestParamInfo<SetCase>& info) { return info.param.Name; });

TEST_F(SetCapture, CharactersTheFaceLacksAreLeftOutAndListed) {
  // DejaVu Sans has Latin, Cyrillic, Greek and box drawing, but no CJK.
  const std::vector<char32_t> set = {U'A', U'\u0416', U'\u03A9', U'\u2502', U'\u4E00', U'\u4E01', U'z'};
  FontImage image;
  const CaptureOutcome outcome = CaptureImage(MakeFontInPoints("DejaVu Sans", 10), Set(set), image);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  EXPECT_EQ(outcome.Missing, (std::vector<char32_t>{U'\u4E00', U'\u4E01'}));
  // The image is ordered by code point, not by the order given: 'z' (U+007A) was last in the set
  // and comes second, and omega (U+03A9) comes before the Cyrillic letter (U+0416) that preceded
  // it.
  EXPECT_EQ(image.CodePoints, (std::vector<char32_t>{U'A', U'z', U'\u03A9', U'\u0416', U'\u2502'}));
  ExpectFreeTypesGlyphs(image, outcome);
}

TEST_F(SetCapture, AnUnorderedSetWithRepeatsIsTakenAscendingOnce) {
  FontImage ordered, unordered;
  ASSERT_EQ(CaptureImage(TFont{}, Set({U'a', U'b', U'\u0416'}), ordered).Status, CaptureStatus::Captured);
  const CaptureOutcome outcome = CaptureImage(TFont{}, Set({U'\u0416', U'b', U'a', U'b', U'\u0416'}), unordered);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  EXPECT_TRUE(outcome.Missing.empty());
  // The whole images are compared, so a repeat that added a glyph, a metric or a code point would
  // show.
  EXPECT_EQ(unordered, ordered);
}

TEST_F(SetCapture, ValuesThatAreNoCharactersAreMissing) {
  FontImage image;
  // These are the two ends of the surrogate range, the first value past U+10FFFF and the largest
  // value a char32_t holds. Each has to be listed as missing, and 'A' still captured.
  const CaptureOutcome outcome = CaptureImage(TFont{}, Set({U'A', 0xD800, 0xDFFF, 0x110000, 0xFFFFFFFF}), image);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  EXPECT_EQ(outcome.Missing, (std::vector<char32_t>{0xD800, 0xDFFF, 0x110000, 0xFFFFFFFF}));
  EXPECT_EQ(image.CodePoints, std::vector<char32_t>{U'A'});
}

TEST_F(SetCapture, ASetTheFaceHasNoneOfIsRefusedAndTheImageKept) {
  FontImage marker;
  marker.CellWidth = 8;  // a marker the refusal must leave
  FontImage image = marker;
  const std::vector<char32_t> set = {U'\u4E00', U'\u4E09', U'\u4E8C'};
  const CaptureOutcome outcome = CaptureImage(MakeFontInPoints("DejaVu Sans", 12), Set(set), image);
  EXPECT_EQ(outcome.Status, CaptureStatus::NoCharacters);
  // Missing equals the set as written only because the set is already ascending.
  EXPECT_EQ(outcome.Missing, set);
  // The face is reported with a refusal too, so a caller can tell which face lacked the
  // characters.
  EXPECT_EQ(outcome.Face.Family, "DejaVu Sans");
  EXPECT_EQ(image, marker);
  EXPECT_EQ(CaptureImage(TFont{}, Set({}), image).Status, CaptureStatus::NoCharacters) << "an empty set";
}

TEST_F(SetCapture, AFaceThatCannotLoadIsReportedBeforeAnythingElse) {
  FontImage image;
  const EmptyFontConfig noFonts;
  // Without this check, an override that did not take effect would make the failures expected
  // below look like faults of the capture.
  ASSERT_TRUE(noFonts.Active());
  const CaptureOutcome outcome = CaptureImage(MakeFontInPoints("DejaVu Serif", 12), Set({U'A', U'\u4E00'}), image);
  EXPECT_EQ(outcome.Status, CaptureStatus::FontUnavailable);
  EXPECT_FALSE(outcome.Detail.empty());
  // With no face loaded there is no character map to hold U+4E00 against, so nothing may be listed
  // as missing.
  EXPECT_TRUE(outcome.Missing.empty());
  EXPECT_EQ(image, FontImage{});
  EXPECT_EQ(ListFaceCharacters(MakeFontInPoints("DejaVu Serif", 12)).Status, CaptureStatus::FontUnavailable);
}

TEST_F(SetCapture, AllTheFaceMapsIsItsUnicodeMapAndEveryGlyphIsFreeTypes) {
  const TFont font = MakeFontInPoints("DejaVu Sans", 12);
  const FaceCharacters all = ListFaceCharacters(font);
  ASSERT_EQ(all.Status, CaptureStatus::Captured);
  const FreeTypeOracle freeType(all.Face);
  std::vector<char32_t> map;
  FT_UInt index = 0;
  // FreeType signals the end of the map by setting the glyph index to 0, so the loop tests the
  // index and not the character. It walks the map in ascending order, which lets the list be
  // compared with the image's code points further down.
  for (FT_ULong c = FT_Get_First_Char(freeType.Face(), &index); index != 0;
       c = FT_Get_Next_Char(freeType.Face(), c, &index))
    map.push_back(static_cast<char32_t>(c));
  ASSERT_GT(map.size(), 5000u);
  EXPECT_EQ(all.Characters, map);

  FontImage image;
  const CaptureOutcome outcome = CaptureImage(font, Set(all.Characters), image);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  EXPECT_TRUE(outcome.Missing.empty());
  EXPECT_EQ(image.CodePoints, map);
  EXPECT_GT(image.InkShift, 0) << "combining marks reach left of their origin";
  ExpectFreeTypesGlyphs(image, outcome);
}

TEST_F(SetCapture, LeavesTheLiveTableAsItWas) {
  ASSERT_EQ(CaptureGlyphs(TFont{}).Status, CaptureStatus::Captured);
  const FontImage before = SnapshotGlyphs();
  // The copy keeps the first glyph's pointer. Comparing it after the capture catches a table that
  // was freed and rebuilt with the same pixels, which a comparison of contents would miss.
  const TGlyphEntry first = Glyphs[0];
  FontImage image;
  // Another family, size and slant than the live table's, so that anything written into the table
  // would change it.
  ASSERT_EQ(CaptureImage(MakeFontInPoints("DejaVu Serif", 20, {fsItalic}), Set(ScriptsSet()), image).Status,
            CaptureStatus::Captured);
  EXPECT_TRUE(TableIs(before));
  EXPECT_EQ(Glyphs[0].Data, first.Data) << "the very blocks stay";
  EXPECT_EQ(SnapshotGlyphs(), before) << "and the metrics";
}

TEST_F(SetCapture, WithoutASetIsTheCaptureBesideTheTable) {
  const TFont font = MakeFontInPoints("Liberation Serif", 11, {fsItalic});
  FontImage aside, image;
  ASSERT_EQ(CaptureAside(font, CodePage(RUSSIAN_CHARSET), CellRule::Tight, aside).Status, CaptureStatus::Captured);
  // Characters is deliberately not assigned; that is what selects the code page capture, whose
  // image has no code points.
  CaptureRequest request;
  request.Rule = CellRule::Tight;
  request.Encoding = CodePage(RUSSIAN_CHARSET);
  ASSERT_EQ(CaptureImage(font, request, image).Status, CaptureStatus::Captured);
  EXPECT_EQ(image, aside);
  EXPECT_TRUE(image.CodePoints.empty());
}

TEST_F(SetCapture, OfAFacesBytesEqualsTheFaceByName) {
  const std::vector<std::uint8_t> bytes = BytesOf(ReadWholeFile(DejaVuSansFile));
  ASSERT_FALSE(bytes.empty());
  const TFont font = MakeFontInPoints("DejaVu Sans", 11);
  FontImage byName, byBytes;
  ASSERT_EQ(CaptureImage(font, Set(ScriptsSet()), byName).Status, CaptureStatus::Captured);
  const CaptureOutcome outcome = CaptureImage(font, bytes, Set(ScriptsSet()), byBytes);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  EXPECT_EQ(byBytes, byName);
  const FaceCharacters all = ListFaceCharacters(font, bytes);
  ASSERT_EQ(all.Status, CaptureStatus::Captured);
  EXPECT_EQ(all.Characters, ListFaceCharacters(font).Characters);
  // Three bytes are no font, and the result is the same status as for a face that cannot be found.
  EXPECT_EQ(ListFaceCharacters(font, std::vector<std::uint8_t>{1, 2, 3}).Status, CaptureStatus::FontUnavailable);
}

TEST_F(SetCapture, AnImageTooTallForTheSurfaceIsRefused) {
  FontImage image;
  const CaptureOutcome outcome = CaptureImage(MakeFontInPoints("DejaVu Sans", 48), Set({U'A'}), image);
  EXPECT_EQ(outcome.Status, CaptureStatus::CellTooTall);
  EXPECT_EQ(image, FontImage{});
}

TEST_F(SetCapture, NoMemoryForTheImageIsReportedAndNothingIsHeld) {
  FontImage image;
  {
    // The inner scope ends this seam before the second one below is made. The one expected call is
    // the one that fails, and no single code is to blame, hence the FailedCode of -1.
    AllocationSeam seam(0);  // the image's pixel store is the capture's only glyph memory
    const CaptureOutcome outcome = CaptureImage(TFont{}, Set(ScriptsSet()), image);
    EXPECT_EQ(outcome.Status, CaptureStatus::GlyphOutOfMemory);
    EXPECT_EQ(outcome.FailedCode, -1);
    EXPECT_EQ(seam.Calls(), 1);
    EXPECT_EQ(seam.Live(), 0);
  }
  EXPECT_EQ(image, FontImage{});
  // This run allows the allocation, and into the same image, so a failed attempt must not keep a
  // later one from succeeding.
  AllocationSeam seam;
  EXPECT_EQ(CaptureImage(TFont{}, Set(ScriptsSet()), image).Status, CaptureStatus::Captured);
  EXPECT_EQ(seam.Live(), 0) << "the store is the image's own";
}

}  // namespace
