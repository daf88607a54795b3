// SPDX-License-Identifier: MIT
// A grey capture holds, for every glyph, FreeType's own anti-aliased bitmap
// of it quantised as documented, placed at the origin the cell keeps.
#include "Capture.h"
#include "CodePage.h"
#include "FontImage.h"
#include "Glyphs.h"

#include "FreeTypeOracle.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Captures fonts at several grey depths and holds every pixel against a second rendering made by
// FreeTypeOracle. GreyCases lists the fonts, sizes and depths; the parameterised test captures
// each one, then has the oracle draw the same resolved face into a cell of the same size, shift
// and baseline. The single tests cover what that comparison leaves out: agreement with a one-bit
// capture, the underline and strike-out strokes, a refused depth, and cropped storage. Each test
// captures into FontImage objects of its own.
struct GreyCase {
  std::string Name;
  TFont Font;
  int Depth = 4;
  CellRule Rule = CellRule::AtLeastEm;
  // When empty, the glyphs are the byte codes of the font's charset; when set, glyph i is the i-th
  // character the image lists.
  std::optional<std::vector<char32_t>> Characters{};
};

void PrintTo(const GreyCase& c, std::ostream* out) { *out << c.Name; }

// Six faces at three sizes and three depths give 54 cases, and the two added at the end make 56.
// The names are letters and digits only, such as "Terminus12pt4bit", because they become test
// names.
std::vector<GreyCase> GreyCases() {
  struct Face {
    const char* Name;
    const char* Family;
    TFontStyles Style;
  };
  const Face faces[] = {
      {"DejaVuSans", "DejaVu Sans", {}},
      {"DejaVuSerifItalic", "DejaVu Serif", {fsItalic}},
      {"LiberationSansBold", "Liberation Sans", {fsBold}},
      {"DejaVuSansLightOblique", "DejaVu Sans Light", {fsItalic}},  // the slant made up
      {"DejaVuSansLightBold", "DejaVu Sans Light", {fsBold}},       // the weight made up
      {"Terminus", "Terminus", {}},                                 // a one-bit strike
  };
  std::vector<GreyCase> cases;
  for (const Face& face : faces)
    for (const int points : {7, 12, 20})
      for (const int depth : {2, 4, 8})
        cases.push_back({std::string(face.Name) + std::to_string(points) + "pt" + std::to_string(depth) + "bit",
                         MakeFontInPoints(face.Family, points, face.Style), depth});
  cases.push_back({"DejaVuSans10ptTight4bit", MakeFontInPoints("DejaVu Sans", 10), 4, CellRule::Tight});
  std::vector<char32_t> set{U'Ж', U'ŝ', U'Ω', U'€', U'∑', U'ﬁ'};
  cases.push_back({"DejaVuSans11ptSet8bit", MakeFontInPoints("DejaVu Sans", 11), 8, CellRule::AtLeastEm, set});
  return cases;
}

// The smallest box holding the pixels above 0 of one glyph.
InkBox BoxOfInk(const std::uint8_t* glyph, int width, int height) {
  // Left starts past the last column and right before the first, so the first ink pixel sets both.
  int left = width, top = -1, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (glyph[y * width + x] == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      // Rows are visited downwards, so top is fixed by the first row with ink while bottom keeps
      // moving to the latest.
      if (top < 0) top = y;
      bottom = y;
    }
  // A blank glyph has to return the empty box here: with the starting values the width would come
  // out as -1 - width + 1, which is negative.
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

class GreyCapture : public testing::TestWithParam<GreyCase> {};

TEST_P(GreyCapture, EveryGlyphIsFreeTypesAntialiasedBitmapQuantised) {
  const GreyCase& grey = GetParam();
  CaptureRequest request;
  request.Rule = grey.Rule;
  request.Depth = grey.Depth;
  request.Characters = grey.Characters;
  FontImage image;
  const CaptureOutcome outcome = CaptureImage(grey.Font, request, image);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  EXPECT_EQ(image.Depth, grey.Depth);
  // Were a real bold or italic of this family picked, the case would pass without testing the
  // made-up style.
  if (grey.Font.Name == "DejaVu Sans Light") {
    ASSERT_TRUE(grey.Font.Style.Contains(fsItalic) ? outcome.Face.SyntheticOblique : outcome.Face.SyntheticBold)
        << "the style must be made up for this case";
  }

  // Built from the face the capture reports, not from the requested name, so both sides draw the
  // same font with the same made-up styles.
  const FreeTypeOracle freeType(outcome.Face);
  const CodePage codePage(grey.Font.Charset);
  const int top = TopValue(grey.Depth);
  bool greyLevels = false;
  for (int i = 0; i < image.Codes; ++i) {
    // Codes below 32 are expected to hold the space's picture, whatever the code page maps them
    // to.
    const char32_t character = grey.Characters ? image.CodePoints[static_cast<std::size_t>(i)]
                               : i < 32        ? U' '
                                               : codePage.ToUnicode(static_cast<std::uint8_t>(i));
    int outside = 0;
    const std::vector<std::uint8_t> expected = freeType.GreyCell(character, grey.Depth, image.CellWidth,
                                                                 image.CellHeight, image.InkShift, image.Baseline,
                                                                 outside);
    // Ink cut off at the cell's edge would be missing from the expected pixels too, so it is ruled
    // out before they are compared.
    ASSERT_EQ(outside, 0) << "glyph " << i << ": ink outside the " << image.CellWidth << "x" << image.CellHeight
                          << " cell";
    const std::uint8_t* glyph = image.Glyph(i);
    // The message turns the offset into a place: in a cell 10 wide, offset 23 is column 3, row 2.
    // The iterators are dereferenced only on failure, when they point at a real pixel.
    const auto differs = std::mismatch(expected.begin(), expected.end(), glyph);
    ASSERT_TRUE(differs.first == expected.end())
        << "glyph " << i << " at column " << (differs.first - expected.begin()) % image.CellWidth << ", row "
        << (differs.first - expected.begin()) / image.CellWidth << ": " << int(*differs.second) << " for FreeType's "
        << int(*differs.first);
    EXPECT_EQ(image.Metrics[static_cast<std::size_t>(i)].Ink, BoxOfInk(glyph, image.CellWidth, image.CellHeight))
        << "glyph " << i << ": the ink box is the pixels above 0";
    // Gathered over all glyphs, as a single one may have none: at depth 4 any value from 1 to 14
    // counts.
    greyLevels = greyLevels || std::any_of(glyph, glyph + image.GlyphBytes(), [top](std::uint8_t v) {
                   return v > 0 && v < top;
                 });
  }
  // An outline face gives levels between; a one-bit strike only its ink.
  EXPECT_EQ(greyLevels, grey.Font.Name != "Terminus");
}

INSTANTIATE_TEST_SUITE_P(Faces, GreyCapture, testing::ValuesIn(GreyCases()),
                         [](const testing::TestParamInfo<GreyCase>& info) { return info.param.Name; });

TEST(GreyCaptureCell, IsTheCellOfOneBitForAFaceWhoseGreyKeepsToItsInk) {
  const TFont font = MakeFontInPoints("Terminus", 12);
  FontImage mono, grey;
  ASSERT_EQ(CaptureImage(font, {}, mono).Status, CaptureStatus::Captured);
  CaptureRequest request;
  request.Depth = 8;
  ASSERT_EQ(CaptureImage(font, request, grey).Status, CaptureStatus::Captured);
  EXPECT_EQ(grey.CellWidth, mono.CellWidth);
  EXPECT_EQ(grey.CellHeight, mono.CellHeight);
  EXPECT_EQ(grey.Baseline, mono.Baseline);
  EXPECT_EQ(grey.Metrics, mono.Metrics);
  // One-bit pixels are 0 or 1, so they must come out as 0 or 255 with nothing between.
  for (std::size_t i = 0; i < mono.Pixels.size(); ++i)
    ASSERT_EQ(grey.Pixels[i], mono.Pixels[i] * 255) << "pixel " << i;
}

TEST(GreyCaptureCell, DrawsTheUnderlineAndStrikeOutAsFullInk) {
  TFont font = MakeFontInPoints("DejaVu Sans", 12, {fsUnderline, fsStrikeOut});
  CaptureRequest request;
  request.Depth = 4;
  FontImage image;
  ASSERT_EQ(CaptureImage(font, request, image).Status, CaptureStatus::Captured);
  // The space has no ink of its own: all it holds are the two strokes.
  const std::uint8_t* space = image.Glyph(' ');
  const int advance = image.Metrics[' '].Advance;
  // With no advance the column loop below would be empty and prove nothing.
  ASSERT_GT(advance, 0);
  int strokeRows = 0;
  for (int y = 0; y < image.CellHeight; ++y) {
    const std::uint8_t* row = space + y * image.CellWidth;
    // The first column decides whether the row belongs to a stroke; the rest of the advance must
    // then agree, all 15 or all 0.
    const bool stroke = row[image.InkShift] != 0;
    for (int x = image.InkShift; x < image.InkShift + advance; ++x)
      ASSERT_EQ(row[x], stroke ? 15 : 0) << "row " << y << " column " << x;
    strokeRows += stroke ? 1 : 0;
  }
  // One row at least for each of the two strokes.
  EXPECT_GE(strokeRows, 2);
}

TEST(GreyCaptureCell, RefusesADepthThatIsNoneOfTheFour) {
  CaptureRequest request;
  request.Depth = 3;
  FontImage image;
  // A marker value: if the refusal came after the image had been reset, the 7 would be gone.
  image.Codes = 7;
  EXPECT_EQ(CaptureImage(MakeFontInPoints("DejaVu Sans", 10), request, image).Status, CaptureStatus::BadDepth);
  EXPECT_EQ(image.Codes, 7) << "the image stays as it was";
}

}  // namespace

namespace {

TEST(GreyCaptureCell, KeptCroppedHoldsTheSameGreyInkBoxes) {
  const TFont font = MakeFontInPoints("DejaVu Serif", 13, {fsItalic});
  CaptureRequest request;
  request.Depth = 4;
  request.Characters = std::vector<char32_t>{U'A', U'g', U'ß', U'Ж', U'∑', U'ﬁ'};
  FontImage whole, cropped;
  ASSERT_EQ(CaptureImage(font, request, whole).Status, CaptureStatus::Captured);
  // The same request is used again with only this changed, so any difference comes from the
  // cropping.
  request.Cropped = true;
  ASSERT_EQ(CaptureImage(font, request, cropped).Status, CaptureStatus::Captured);
  ASSERT_TRUE(cropped.Cropped());
  EXPECT_EQ(cropped.Depth, 4);
  // Equal metrics let one ink box serve both images in the loop below.
  ASSERT_EQ(cropped.Metrics, whole.Metrics);
  for (int i = 0; i < whole.Codes; ++i) {
    const InkBox& box = whole.Metrics[static_cast<std::size_t>(i)].Ink;
    const InkRows a = whole.GlyphInk(i), b = cropped.GlyphInk(i);
    // Only pixels inside the box are compared, since a cropped image need not keep those around
    // it. A blank glyph has height 0 and is passed over.
    for (int y = 0; y < box.Height; ++y)
      ASSERT_TRUE(std::equal(a.Row(y), a.Row(y) + box.Width, b.Row(y))) << "glyph " << i << " row " << y;
  }
}

}  // namespace
