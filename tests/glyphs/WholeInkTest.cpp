// SPDX-License-Identifier: MIT
// No capture loses an ink pixel that FreeType's own mono rendering of the
// glyph gives: accents above the line's ascent and ink left of the origin
// (italics, hooks) stay in the cell.
#include "Bitmap.h"
#include "Capture.h"
#include "CodePage.h"
#include "FontImage.h"
#include "Glyphs.h"

#include "FreeTypeOracle.h"
#include "InkPicture.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Captures fonts at small sizes and compares each glyph of the snapshot, pixel for pixel, with a
// cell that FreeType renders from the same face. The parameterised test crosses faces, sizes and
// cell rules; two further tests measure one character's ink on a Surface and check how the
// capture's baseline and shift follow from it. CaptureGlyphs leaves its glyphs in state that
// SnapshotGlyphs reads and ClearGlyphs empties, so a snapshot belongs after the capture and before
// the clearing.
struct InkCase {
  std::string Name;
  TFont Font;
  CellRule Rule = CellRule::AtLeastEm;
};

void PrintTo(const InkCase& c, std::ostream* out) { *out << c.Name; }

// Crosses seven faces with the sizes 6 to 12 points and two cell rules, 7 x 7 x 2 = 98 cases.
// GoogleTest takes only letters, digits and underscores in a case's name, hence names such as
// LiberationSans9ptTight.
std::vector<InkCase> InkCases() {
  struct Face {
    const char* Name;
    const char* Family;
    TFontStyles Style;
    TFontCharset Charset;
  };
  const Face faces[] = {
      {"DejaVuSans", "DejaVu Sans", {}, DEFAULT_CHARSET},
      {"DejaVuSansCentralEuropean", "DejaVu Sans", {}, EASTEUROPE_CHARSET},
      {"DejaVuSerifItalic", "DejaVu Serif", {fsItalic}, DEFAULT_CHARSET},
      {"LiberationSans", "Liberation Sans", {}, DEFAULT_CHARSET},
      {"LiberationSerif", "Liberation Serif", {}, DEFAULT_CHARSET},
      {"LiberationSerifItalic", "Liberation Serif", {fsItalic}, DEFAULT_CHARSET},
      {"DejaVuSansLightOblique", "DejaVu Sans Light", {fsItalic}, DEFAULT_CHARSET},  // the slant made up
  };
  std::vector<InkCase> cases;
  for (const Face& face : faces)
    for (int points = 6; points <= 12; ++points)
      for (const CellRule rule : {CellRule::AtLeastEm, CellRule::Tight})
        cases.push_back({std::string(face.Name) + std::to_string(points) + "pt" +
                             (rule == CellRule::Tight ? "Tight" : ""),
                         MakeFontInPoints(face.Family, points, face.Style, face.Charset), rule});
  return cases;
}

class WholeInk : public testing::TestWithParam<InkCase> {
protected:
  // Runs even when an ASSERT leaves the test body early, so no case hands its glyphs on to the
  // next.
  void TearDown() override { ClearGlyphs(); }
};

TEST_P(WholeInk, EveryGlyphIsFreeTypesOwnBitmapPlacedAtTheOrigin) {
  const TFont& font = GetParam().Font;
  const CaptureOutcome outcome = CaptureGlyphs(font, GetParam().Rule);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  const FontImage image = SnapshotGlyphs();
  ASSERT_EQ(image.Codes, GlyphCount);
  EXPECT_EQ(image.InkShift, outcome.InkShift);
  EXPECT_EQ(image.Baseline, outcome.Baseline);
  // A real italic face found for this family would pass the comparison as well and leave the
  // synthetic slant untested.
  if (font.Style.Contains(fsItalic) && font.Name == "DejaVu Sans Light") {
    ASSERT_TRUE(outcome.Face.SyntheticOblique) << "the slant must be made up for this case";
  }

  // The oracle opens the face the capture reports, not the family asked for, so a substituted font
  // cannot make the two pictures differ.
  const FreeTypeOracle freeType(outcome.Face);
  const CodePage codePage(font.Charset);
  for (int code = 0; code < GlyphCount; ++code) {
    // The codes 0 to 31 are expected to show the space; the others go through the code page of the
    // font's charset.
    const char32_t character = code < 32 ? U' ' : codePage.ToUnicode(static_cast<std::uint8_t>(code));
    int outside = 0;
    const std::vector<std::uint8_t> expected =
        freeType.Cell(character, image.CellWidth, image.CellHeight, image.InkShift, image.Baseline, outside);
    // Checked before the pixels, because the expected cell has no place for ink that falls outside
    // it.
    ASSERT_EQ(outside, 0) << "code " << code << ": ink outside the " << image.CellWidth << "x" << image.CellHeight
                          << " cell";
    const std::uint8_t* glyph = image.Glyph(code);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), glyph)) << "code " << code;
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, WholeInk, testing::ValuesIn(InkCases()),
                         [](const testing::TestParamInfo<InkCase>& info) { return info.param.Name; });

// What the whole ink changes in particular faces, against the line alone.
TEST(WholeInkCell, AnAccentAboveTheAscentLowersTheBaselineAndKeepsTheCell) {
  const TFont font = MakeFontInPoints("DejaVu Sans", 8);
  Surface surface;
  surface.Canvas().Font = font;
  const TextInk caron = surface.Canvas().InkBounds("\x8A");  // Š
  // Ink is measured from the baseline and grows downwards: with an ascent of 12, a Top of -13 is
  // one row above the line, and the capture's baseline must become 13.
  ASSERT_LT(caron.Top, -surface.Canvas().Baseline()) << "the caron reaches above the line";
  const CaptureOutcome outcome = CaptureGlyphs(font);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  EXPECT_EQ(outcome.Baseline, -caron.Top);
  EXPECT_EQ(outcome.CellWidth, 16);
  EXPECT_EQ(outcome.CellHeight, 16);
  ClearGlyphs();
}

TEST(WholeInkCell, InkLeftOfTheOriginMovesEveryGlyphRight) {
  const TFont font = MakeFontInPoints("DejaVu Sans", 8);
  Surface surface;
  surface.Canvas().Font = font;
  const TextInk j = surface.Canvas().InkBounds("J");
  ASSERT_LT(j.Left, 0) << "the hook of J reaches left of its origin";
  const CaptureOutcome outcome = CaptureGlyphs(font);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  EXPECT_EQ(outcome.InkShift, -j.Left);
  // The snapshot is read after the glyphs are cleared, so it has to keep its own metrics.
  const FontImage image = SnapshotGlyphs();
  ClearGlyphs();
  // The capital I's stem, which starts right of its origin, moves with it.
  const TextInk i = surface.Canvas().InkBounds("I");
  EXPECT_EQ(image.Metrics['I'].Ink.Left, outcome.InkShift + i.Left);
  EXPECT_EQ(image.Metrics['J'].Ink.Left, 0);
}

}  // namespace
