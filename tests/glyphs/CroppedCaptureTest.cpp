// SPDX-License-Identifier: MIT
// A set capture that keeps each glyph's ink box alone, for the outputs that
// crop every glyph: the same glyphs and metrics as the capture of whole
// cells, in a fraction of the memory, and no longer bound by the surface.
#include "Bdf.h"
#include "Capture.h"
#include "FontImage.h"
#include "Glyphs.h"

#include "AllocationSeam.h"
#include "FreeTypeOracle.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds 451 code points in strictly ascending order, with no duplicates, from ranges that include
// both ends: 0x20 to 0x7E gives 95. The last entry is there to be missing, so a capture of this
// set also fills the list of missing characters.
std::vector<char32_t> ScriptsSet() {
  std::vector<char32_t> set;
  const auto range = [&](char32_t first, char32_t last) {
    for (char32_t c = first; c <= last; ++c) set.push_back(c);
  };
  range(0x20, 0x7E);
  range(0xC0, 0xFF);
  range(0x0391, 0x03C9);
  range(0x0400, 0x045F);
  range(0x2190, 0x2199);
  range(0x2500, 0x257F);
  set.push_back(0x4E00);  // which DejaVu lacks
  return set;
}

// Takes the set by value and moves it into the request, so a caller that passes an lvalue, such as
// all.Characters, still has its own vector for later calls. Fields not set here keep their
// defaults, LargestCell among them.
CaptureRequest Request(std::vector<char32_t> set, bool cropped, CellRule rule = CellRule::AtLeastEm) {
  CaptureRequest request;
  request.Rule = rule;
  request.Characters = std::move(set);
  request.Cropped = cropped;
  return request;
}

// The stream operator makes gtest print the name in a failure instead of the object's raw bytes.
// Name also ends the test's own name, so it may hold only letters, digits and underscores.
struct CroppedCase {
  const char* Name;
  TFont Font;
  CellRule Rule;
  friend std::ostream& operator<<(std::ostream& out, const CroppedCase& c) { return out << c.Name; }
};

// The plain TEST cases below share this name without a clash: gtest registers the parameterised
// runs as Faces/CroppedCapture and the plain ones as CroppedCapture, so no suite mixes two fixture
// classes.
class CroppedCapture : public testing::TestWithParam<CroppedCase> {};

TEST_P(CroppedCapture, KeepsTheSameGlyphsAndMetricsAsWholeCellsInLessMemory) {
  FontImage cells, ink;
  const CaptureOutcome whole = CaptureImage(GetParam().Font, Request(ScriptsSet(), false, GetParam().Rule), cells);
  const CaptureOutcome cropped = CaptureImage(GetParam().Font, Request(ScriptsSet(), true, GetParam().Rule), ink);
  ASSERT_EQ(whole.Status, CaptureStatus::Captured);
  ASSERT_EQ(cropped.Status, CaptureStatus::Captured);
  EXPECT_EQ(cropped.CellWidth, whole.CellWidth);
  EXPECT_EQ(cropped.CellHeight, whole.CellHeight);
  EXPECT_EQ(cropped.Baseline, whole.Baseline);
  EXPECT_EQ(cropped.InkShift, whole.InkShift);
  EXPECT_EQ(cropped.Missing, whole.Missing);
  // Proves that the two equal lists of missing characters are not simply both empty. A face added
  // to the cases below must lack U+4E00 as well, or this fails.
  EXPECT_NE(std::find(cropped.Missing.begin(), cropped.Missing.end(), 0x4E00), cropped.Missing.end());
  ASSERT_TRUE(ink.Cropped());
  ASSERT_TRUE(ink.PixelsMatch());
  // Cropping the whole cells afterwards has to give the same image as cropping during the capture,
  // so the two routes check each other.
  EXPECT_EQ(ink, CroppedImage(cells));
  EXPECT_LT(ink.Pixels.size(), cells.Pixels.size());
}

INSTANTIATE_TEST_SUITE_P(
    Faces, CroppedCapture,
    testing::Values(CroppedCase{"DejaVuSans12", MakeFontInPoints("DejaVu Sans", 12), CellRule::AtLeastEm},
                    CroppedCase{"DejaVuSerifItalic11", MakeFontInPoints("DejaVu Serif", 11, {fsItalic}), CellRule::Tight},
                    CroppedCase{"LiberationSansBoldUnderline9",
                                MakeFontInPoints("Liberation Sans", 9, TFontStyles{fsBold, fsUnderline}),
                                CellRule::AtLeastEm},
                    CroppedCase{"DejaVuSansExtraLightSyntheticOblique",
                                MakeFontInPoints(DejaVuSansExtraLightFile, 10, {fsItalic}), CellRule::Tight},
                    CroppedCase{"TerminusStrike", MakeFontInPoints("Terminus", 12), CellRule::Tight}),
    [](const testing::TestParamInfo<CroppedCase>& info) { return info.param.Name; });

// Whole ink from the origin, as FreeType alone draws each character.
TEST(CroppedCapture, EveryGlyphIsFreeTypesOwn) {
  FontImage image;
  const CaptureOutcome outcome = CaptureImage(MakeFontInPoints("DejaVu Serif", 14, {fsItalic}),
                                              Request(ScriptsSet(), true), image);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  const FreeTypeOracle freeType(outcome.Face);
  // Spreads the cropped ink over blank whole cells, so that it can be compared with FreeType's
  // cells byte for byte. The metrics and code points come along with the copy; only the starts and
  // the pixel store are replaced.
  const FontImage cells = [&] {
    FontImage whole = image;
    whole.InkStarts.clear();
    whole.Pixels.assign(static_cast<std::size_t>(whole.Codes) * whole.GlyphBytes(), 0);
    for (int i = 0; i < image.Codes; ++i) {
      const InkBox& box = image.Metrics[static_cast<std::size_t>(i)].Ink;
      const InkRows rows = image.GlyphInk(i);
      // Row y of the box lands at (Top + y) * CellWidth + Left within the cell: with a width of
      // 16, Top 3 and Left 2, row 1 starts at 4 * 16 + 2 = 66. A glyph without ink, such as the
      // space, copies nothing.
      for (int y = 0; y < box.Height && !box.Empty(); ++y)
        std::copy_n(rows.Row(y), box.Width, whole.Glyph(i) + (box.Top + y) * whole.CellWidth + box.Left);
    }
    return whole;
  }();
  for (int i = 0; i < image.Codes; ++i) {
    const char32_t c = image.CodePoints[static_cast<std::size_t>(i)];
    int outside = 0;
    const std::vector<std::uint8_t> expected =
        freeType.Cell(c, image.CellWidth, image.CellHeight, image.InkShift, image.Baseline, outside);
    // The character is cast to a number for the message because C++20 deletes the streaming of a
    // char32_t to a narrow stream.
    ASSERT_EQ(outside, 0) << static_cast<unsigned>(c);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), cells.Glyph(i))) << static_cast<unsigned>(c);
  }
}

// Only each glyph must fit: every character of DejaVu Sans at 24 points,
// whose cell no 72-pixel surface holds, still gives its BDF.
TEST(CroppedCapture, ACellPastTheSurfaceStillCapturesWhenOnlyTheInkIsKept) {
  const TFont font = MakeFontInPoints("DejaVu Sans", 24);
  const FaceCharacters all = ListFaceCharacters(font);
  ASSERT_EQ(all.Status, CaptureStatus::Captured);
  FontImage cells, ink;
  const CaptureOutcome whole = CaptureImage(font, Request(all.Characters, false), cells);
  // Either side may be the one that is too long, so both refusals pass here; the bound capture
  // further down must then repeat this exact status.
  EXPECT_TRUE(whole.Status == CaptureStatus::CellTooTall || whole.Status == CaptureStatus::CellTooWide);
  const CaptureOutcome cropped = CaptureImage(font, Request(all.Characters, true), ink);
  ASSERT_EQ(cropped.Status, CaptureStatus::Captured);
  EXPECT_TRUE(cropped.CellWidth > SurfaceSize || cropped.CellHeight > SurfaceSize);
  EXPECT_EQ(ink.Codes, static_cast<int>(all.Characters.size()));
  EXPECT_TRUE(ink.PixelsMatch());
  // A fraction of what the cells would take.
  EXPECT_LT(ink.Pixels.size() * 8, all.Characters.size() * static_cast<std::size_t>(cropped.CellWidth) *
                                       static_cast<std::size_t>(cropped.CellHeight));
  FaceDescription face = DescribeFace(cropped.Face, 24, CodePage(), "western");
  const ContainerOutcome bdf = EncodeBdf(ink, face);
  EXPECT_TRUE(bdf.Ok()) << bdf.Error;
  // Bound to the surface all the same, it refuses as whole cells do, naming
  // the same cell, and keeps nothing.
  CaptureRequest bound = Request(all.Characters, true);
  // This limit is the only difference from the cropped request that succeeded above, so the
  // refusal must come from it.
  bound.LargestCell = SurfaceSize;
  FontImage refused;
  const CaptureOutcome outcome = CaptureImage(font, bound, refused);
  EXPECT_EQ(outcome.Status, whole.Status);
  EXPECT_EQ(outcome.CellWidth, whole.CellWidth);
  EXPECT_EQ(outcome.CellHeight, whole.CellHeight);
  EXPECT_EQ(refused.Codes, 0);
}

// Out of memory for the store is an outcome, whichever growth it strikes.
TEST(CroppedCapture, AStoreThatCannotGrowIsReportedAndNothingIsKept) {
  const std::vector<char32_t> set = ScriptsSet();
  int calls = 0;
  {
    AllocationSeam count;
    FontImage image;
    ASSERT_EQ(CaptureImage(MakeFontInPoints("DejaVu Sans", 12), Request(set, true), image).Status,
              CaptureStatus::Captured);
    calls = count.Calls();
  }
  // With at least 3 calls, the failure points 0, calls / 2 and calls - 1 are distinct: 9 calls
  // give 0, 4 and 8, the first, a middle and the last allocation. This relies on the capture
  // making the same number of calls each time.
  ASSERT_GT(calls, 2);
  for (const int failAt : {0, calls / 2, calls - 1}) {
    AllocationSeam seam(failAt);
    FontImage image;
    // A marker value: if a failing capture cleared the image or filled part of it, the 7 would be
    // gone.
    image.Codes = 7;
    const CaptureOutcome outcome = CaptureImage(MakeFontInPoints("DejaVu Sans", 12), Request(set, true), image);
    EXPECT_EQ(outcome.Status, CaptureStatus::GlyphOutOfMemory) << failAt;
    EXPECT_EQ(image.Codes, 7) << "the image is set only by a capture that succeeds";
    EXPECT_EQ(seam.Live(), 0);
  }
}

}  // namespace
