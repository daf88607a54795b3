// SPDX-License-Identifier: MIT
#include "Bitmap.h"
#include "Capture.h"
#include "CodePage.h"
#include "FontImage.h"
#include "Glyphs.h"

#include "AllocationSeam.h"
#include "EmptyFontConfig.h"
#include "FreeTypeOracle.h"
#include "GlyphTables.h"
#include "InkPicture.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Counts the bytes equal to 1 in a stored block of Width x Height bytes, one byte a pixel. Any
// other nonzero value would go uncounted, but BlocksHoldOnlyZeroAndOne rules that out for the
// start-up font.
int InkCount(const TGlyphEntry& entry) {
  return static_cast<int>(std::count(entry.Data, entry.Data + entry.Width * entry.Height, 1));
}

TFont DejaVuSans(int points) { return MakeFontInPoints("DejaVu Sans", points); }

// Base of the fixtures here. The glyph table is global, so it is emptied before and after each
// test to keep one test's capture out of the next.
class CaptureTest : public testing::Test {
protected:
  void SetUp() override { ClearGlyphs(); }
  void TearDown() override {
    // Comes before the clearing, so that the table is emptied with no test's allocator still set,
    // even when a test stopped early.
    SetGlyphAllocator(nullptr);
    ClearGlyphs();
  }

  // The start-up font's table, as a reference for what a capture stores.
  static FontImage StartupTable() {
    const CaptureOutcome outcome = CaptureGlyphs(TFont{});
    EXPECT_EQ(outcome.Status, CaptureStatus::Captured);
    FontImage table = SnapshotGlyphs();
    ClearGlyphs();
    return table;
  }
};

// Captures the default font once before each test. The assertions on its name and height come
// first because the 16 x 16 cell expected below holds for that font only; if one fails, gtest
// skips the test body.
class StartupCapture : public CaptureTest {
protected:
  void SetUp() override {
    CaptureTest::SetUp();
    const TFont font;
    ASSERT_EQ(font.Name, "MS Sans Serif");
    ASSERT_EQ(font.Height, -11);
    outcome_ = CaptureGlyphs(font);
    ASSERT_EQ(outcome_.Status, CaptureStatus::Captured);
  }
  CaptureOutcome outcome_;
};

TEST_F(StartupCapture, GivesSixteenBySixteenCellInEveryEntry) {
  EXPECT_EQ(outcome_.CellWidth, 16);
  EXPECT_EQ(outcome_.CellHeight, 16);
  for (int code = 0; code < GlyphCount; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    EXPECT_EQ(Glyphs[code].Width, 16);
    EXPECT_EQ(Glyphs[code].Height, 16);
    EXPECT_NE(Glyphs[code].Data, nullptr);
  }
}

TEST_F(StartupCapture, BlocksHoldOnlyZeroAndOne) {
  for (int code = 0; code < GlyphCount; ++code) {
    const TGlyphEntry& entry = Glyphs[code];
    // Fatal, as the next check reads through the pointer.
    ASSERT_NE(entry.Data, nullptr);
    EXPECT_TRUE(std::all_of(entry.Data, entry.Data + entry.Width * entry.Height,
                            [](std::uint8_t p) { return p == 0 || p == 1; }))
        << "code " << code;
  }
}

TEST_F(StartupCapture, ControlCodesEqualSpace) {
  const FontImage table = SnapshotGlyphs();
  // Compares whole glyphs with code 32, so codes 0..31 must hold the space's picture and not
  // merely be free of ink.
  for (int code = 0; code < 32; ++code) EXPECT_EQ(GlyphOf(table, code), GlyphOf(table, 32)) << "code " << code;
}

TEST_F(StartupCapture, LettersHaveInkAndSpaceHasNone) {
  for (char letter : std::string("AMWgjqz")) {
    // The cast keeps the index from going negative where char is signed.
    EXPECT_GT(InkCount(Glyphs[static_cast<unsigned char>(letter)]), 0) << letter;
  }
  EXPECT_EQ(InkCount(Glyphs[' ']), 0);
}

// One font size that does not fit the surface, and which of the two refusals it must meet.
struct OversizeCase {
  const char* Name;
  int Points;
  CaptureStatus Expected;
};

void PrintTo(const OversizeCase& c, std::ostream* out) { *out << c.Name; }

class OversizeFont : public CaptureTest, public testing::WithParamInterface<OversizeCase> {};

TEST_P(OversizeFont, IsRefusedAndKeepsPreviousTable) {
  // Fills the table first, so that there is something a refused capture could damage.
  ASSERT_EQ(CaptureGlyphs(TFont{}).Status, CaptureStatus::Captured);
  const FontImage before = SnapshotGlyphs();

  const CaptureOutcome outcome = CaptureGlyphs(DejaVuSans(GetParam().Points));
  EXPECT_EQ(outcome.Status, GetParam().Expected);
  // The two sizes fail in different directions. For the tall one only the height is checked; for
  // the wide one the height must fit, which shows that the width alone caused the refusal.
  if (GetParam().Expected == CaptureStatus::CellTooTall) {
    EXPECT_GT(outcome.CellHeight, SurfaceSize);
  } else {
    EXPECT_LE(outcome.CellHeight, SurfaceSize) << "too wide, but not too tall";
    EXPECT_GT(outcome.CellWidth, SurfaceSize);
  }
  EXPECT_TRUE(TableIs(before));
}

INSTANTIATE_TEST_SUITE_P(DejaVuSans, OversizeFont,
                         testing::Values(OversizeCase{"TallerThanSurfaceAt48pt", 48, CaptureStatus::CellTooTall},
                                         OversizeCase{"WiderThanSurfaceAt44pt", 44, CaptureStatus::CellTooWide}),
                         [](const testing::TestParamInfo<OversizeCase>& info) { return info.param.Name; });

// The measuring pass alone gives the cell and status a capture would, and
// leaves the table as it was.
TEST_F(CaptureTest, MeasuringTheCellAloneAgreesWithTheCaptureAndKeepsTheTable) {
  ASSERT_EQ(CaptureGlyphs(TFont{}).Status, CaptureStatus::Captured);
  const FontImage startup = SnapshotGlyphs();
  // The sizes span both results: the smaller ones can be captured, while 44 pt is refused as too
  // wide and 48 pt as too tall, so measuring has to agree on refusals as well.
  for (int points : {6, 12, 24, 36, 44, 48}) {
    SCOPED_TRACE(std::to_string(points) + " pt");
    const CaptureOutcome measured = MeasureCaptureCell(DejaVuSans(points));
    EXPECT_TRUE(TableIs(startup));
    const CaptureOutcome captured = CaptureGlyphs(DejaVuSans(points));
    EXPECT_EQ(measured.Status, captured.Status);
    EXPECT_EQ(measured.CellWidth, captured.CellWidth);
    EXPECT_EQ(measured.CellHeight, captured.CellHeight);
    // Puts the start-up table back, since a successful capture has just replaced it and the next
    // round compares against it.
    ASSERT_EQ(CaptureGlyphs(TFont{}).Status, CaptureStatus::Captured);
  }
  // DejaVu Sans at 12 pt was measured in the loop above, so the failure below comes from the
  // emptied font configuration and not from the font.
  TFont missing = DejaVuSans(12);
  {
    const EmptyFontConfig noFonts;
    ASSERT_TRUE(noFonts.Active());
    EXPECT_EQ(MeasureCaptureCell(missing).Status, CaptureStatus::FontUnavailable);
  }
  EXPECT_TRUE(TableIs(startup));
}

// Explains the CellTooWide case at 44 pt: one sample is wider than the surface though its line
// still fits in height. Byte 0x89 is the per mille sign in Windows-1252.
TEST_F(CaptureTest, WidestSampleAt44ptIsThePerMilleSign) {
  Surface surface(SurfaceSize, SurfaceSize);
  surface.Canvas().Font = DejaVuSans(44);
  const TSize perMille = surface.Canvas().TextExtent("\x89");
  EXPECT_GT(perMille.cx, SurfaceSize);
  EXPECT_LE(perMille.cy, SurfaceSize);
  for (int code = 32; code < GlyphCount; ++code) {
    const char sample = static_cast<char>(code);
    // Equal widths are allowed; the point is that no other code from 32 up asks for more room.
    EXPECT_LE(surface.Canvas().TextExtent(std::string_view(&sample, 1)).cx, perMille.cx) << "code " << code;
  }
}

// The scratch buffer is requested before the old table is touched, so losing it costs nothing. The
// second capture uses a different font, which would show in the comparison if even one glyph had
// been replaced.
TEST_F(CaptureTest, ScratchFailureLeavesTableUntouched) {
  // Calls 0..256 are the first capture's scratch and blocks; 257 is the
  // second capture's scratch.
  AllocationSeam seam(1 + GlyphCount);
  ASSERT_EQ(CaptureGlyphs(TFont{}).Status, CaptureStatus::Captured);
  const FontImage before = SnapshotGlyphs();

  EXPECT_EQ(CaptureGlyphs(DejaVuSans(20)).Status, CaptureStatus::ScratchOutOfMemory);
  EXPECT_TRUE(TableIs(before));
  // 258 calls: one scratch buffer and 256 blocks for the first capture, then the failed request,
  // which counts although it yielded nothing.
  EXPECT_EQ(seam.Calls(), 2 + GlyphCount) << "nothing is asked for after the scratch buffer";
  EXPECT_EQ(seam.Released().size(), 1u) << "only the first capture's scratch buffer";
  EXPECT_EQ(seam.Live(), GlyphCount);
}

// The parameter is the code whose block cannot be allocated: the first, the second, one in the
// middle and the last.
class GlyphBlockFailure : public CaptureTest, public testing::WithParamInterface<int> {};

// Failure in the storing phase leaves a partial table. With 65 failing, call 66 is refused, codes
// 0..64 stay stored and 65 blocks are live, the scratch buffer having been given back. With 0
// failing, nothing is stored.
TEST_P(GlyphBlockFailure, StoresCodesBeforeItAndNothingAfter) {
  const int failing = GetParam();
  // Taken before the seam exists, so that call 0 below really is the tested capture's scratch
  // buffer.
  const FontImage reference = StartupTable();
  {
    AllocationSeam seam(1 + failing);  // call 0 is the scratch buffer
    const CaptureOutcome outcome = CaptureGlyphs(TFont{});
    EXPECT_EQ(outcome.Status, CaptureStatus::GlyphOutOfMemory);
    EXPECT_EQ(outcome.FailedCode, failing);
    EXPECT_EQ(seam.Live(), failing) << "only the stored blocks are held";

    EXPECT_TRUE(TableIs(FirstCodes(reference, failing)));
    // Clears while the seam is still in place, so that its count can show the release of the
    // blocks stored before the failure.
    ClearGlyphs();
    EXPECT_EQ(seam.Live(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, GlyphBlockFailure, testing::Values(0, 1, 65, 255),
                         [](const testing::TestParamInfo<int>& info) { return "Code" + std::to_string(info.param); });

TEST_F(CaptureTest, CompleteCaptureHoldsOneBlockPerCode) {
  AllocationSeam seam;
  ASSERT_EQ(CaptureGlyphs(TFont{}).Status, CaptureStatus::Captured);
  // One scratch buffer and 256 blocks make 257 calls, and only the blocks outlive the capture.
  EXPECT_EQ(seam.Calls(), 1 + GlyphCount);
  EXPECT_EQ(seam.Live(), GlyphCount) << "the scratch buffer is released";
  ClearGlyphs();
  EXPECT_EQ(seam.Live(), 0);
}

TEST_F(CaptureTest, TwoCapturesInARowReplaceTheWholeTable) {
  const FontImage reference = StartupTable();
  AllocationSeam seam;
  ASSERT_EQ(CaptureGlyphs(DejaVuSans(24)).Status, CaptureStatus::Captured);
  // The start-up cell is 16 wide. Were the first capture as wide, glyphs it left behind would be
  // harder to tell from the second's.
  ASSERT_NE(Glyphs[0].Width, 16) << "the first capture must differ for this to show anything";
  // Remembers the addresses only; they are compared with the release list later and never read
  // through, as the second capture frees the blocks.
  std::vector<void*> firstBlocks;
  for (const TGlyphEntry& entry : Glyphs) firstBlocks.push_back(entry.Data);
  // Where the second capture's releases begin in the list, behind the scratch buffer that the
  // first one has already given back.
  const auto releasedBefore = static_cast<std::ptrdiff_t>(seam.Released().size());

  ASSERT_EQ(CaptureGlyphs(TFont{}).Status, CaptureStatus::Captured);
  EXPECT_TRUE(TableIs(reference));
  // The second capture releases every block of the first, in code order, then its scratch buffer.
  ASSERT_EQ(seam.Released().size(), static_cast<std::size_t>(releasedBefore) + GlyphCount + 1);
  // Skips the earlier releases and takes the next 256, so entry i must be the block of code i. The
  // size assertion before it keeps both iterators inside the list.
  EXPECT_EQ(std::vector<void*>(seam.Released().begin() + releasedBefore,
                               seam.Released().begin() + releasedBefore + GlyphCount),
            firstBlocks);
  EXPECT_EQ(seam.Live(), GlyphCount);
}

TEST_F(CaptureTest, FontThatCannotLoadKeepsPreviousTable) {
  ASSERT_EQ(CaptureGlyphs(TFont{}).Status, CaptureStatus::Captured);
  const FontImage before = SnapshotGlyphs();

  // Declared outside the block, so that the outcome can be checked after the empty font
  // configuration has ended.
  CaptureOutcome outcome;
  {
    const EmptyFontConfig noFonts;
    ASSERT_TRUE(noFonts.Active());
    // A different face from the start-up font, so any glyph it managed to store would break the
    // comparison with the earlier table.
    TFont font;
    font.Name = "DejaVu Serif";
    font.Height = -17;
    outcome = CaptureGlyphs(font);
  }

  EXPECT_EQ(outcome.Status, CaptureStatus::FontUnavailable);
  // This failure must also carry some explanation; the exact wording is left open.
  EXPECT_FALSE(outcome.Detail.empty());
  EXPECT_TRUE(TableIs(before));
}

// Where the capture draws each sample on its surface: the origin at column
// InkShift, the line's top so that its baseline lands on the cell's.
struct Placement {
  int X = 0;
  int Y = 0;
};

// Turns a capture's outcome into the point to pass to TextOut, which takes the top of the line and
// not the baseline. With a cell baseline of 20 and a canvas baseline of 17 the line starts at row
// 3, and the two baselines meet.
Placement PlacementOf(const TFont& font, const CaptureOutcome& outcome) {
  Surface surface;
  surface.Canvas().Font = font;
  return {outcome.InkShift, outcome.Baseline - surface.Canvas().Baseline()};
}

// Italic glyphs reach past their advance, so anything left over from the
// previous code would show here.
TEST_F(CaptureTest, EachGlyphEqualsItsDrawingOnAFreshSurface) {
  TFont font;
  font.Name = "DejaVu Serif";
  font.Style = {fsItalic};
  font.SetSize(18);
  const CaptureOutcome outcome = CaptureGlyphs(font);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  const int width = outcome.CellWidth, height = outcome.CellHeight;
  const Placement at = PlacementOf(font, outcome);
  for (int code = 0; code < GlyphCount; ++code) {
    // A new surface for each code, so that the expected picture cannot contain remains of another
    // glyph.
    Surface fresh(SurfaceSize, SurfaceSize);
    fresh.Canvas().Font = font;
    // Codes below 32 are drawn as the space, as the capture does without the PC's pictures.
    const char sample = static_cast<char>(code < 32 ? 32 : code);
    fresh.Canvas().TextOut(at.X, at.Y, std::string_view(&sample, 1));
    Bytes expected;
    for (int y = 0; y < height; ++y) {
      // Reads 16-bit pixels row by row and counts only pure black, 0x0000, as ink, in the same
      // order as the stored block.
      for (int x = 0; x < width; ++x) expected.push_back(fresh.Bitmap().ScanLine(y)[x] == 0x0000 ? 1 : 0);
    }
    ASSERT_EQ(Bytes(Glyphs[code].Data, Glyphs[code].Data + width * height), expected) << "code " << code;
  }
}

// What a fresh canvas measures and draws for one code, as the capture's
// metrics must state it.
struct Drawing {
  int Advance = 0;
  int InkExtent = 0;
  int Baseline = 0;
  // In cell coordinates; it stays the empty default when no pixel was drawn.
  InkBox InkInCell;
};

// Measures one code without going through the capture: advance, ink extent and baseline from a
// canvas, and the box from a separate picture, looking only at the first width x height pixels.
// Callers that want just the advance or the extent pass 1 x 1, and must then ignore InkInCell.
Drawing DrawAlone(const TFont& font, int code, int width, int height, Placement at = {}) {
  TBitmap surface;
  surface.SetWidth(SurfaceSize);
  surface.SetHeight(SurfaceSize);
  surface.SetPixelFormat(TPixelFormat::pf16bit);
  const char sample = static_cast<char>(code < 32 ? 32 : code);
  const std::string_view text(&sample, 1);
  TCanvas& canvas = surface.Canvas();
  canvas.Font = font;
  // The canvas gives its baseline from the top of the line, so the row at which the line was
  // placed is added to get a cell row.
  Drawing drawing{canvas.TextExtent(text).cx, canvas.InkExtent(text), canvas.Baseline() + at.Y, {}};
  const InkPicture ink = Drawn(font, std::string(text), at.X, at.Y);
  // The starting values lie outside the cell on the far side, so the first ink pixel sets all
  // four, and right stays -1 if there is none.
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (ink.At(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  // Both edges are inclusive, hence the + 1: a single pixel at column 3, row 5 gives the box 3, 5,
  // 1, 1.
  if (right >= 0) drawing.InkInCell = {left, top, right - left + 1, bottom - top + 1};
  return drawing;
}

class CapturedMetrics : public CaptureTest, public testing::WithParamInterface<TFont> {};

// Checks the metrics twice: against a separate measurement by DrawAlone, and against the stored
// pixels, since a box could match the drawing and still not fit what the table holds.
TEST_P(CapturedMetrics, AreWhatTheCanvasMeasuresAndBoxTheInkExactly) {
  const TFont font = GetParam();
  const CaptureOutcome outcome = CaptureGlyphs(font);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  const FontImage image = SnapshotGlyphs();
  ASSERT_EQ(image.Metrics.size(), static_cast<std::size_t>(GlyphCount));
  EXPECT_EQ(image.InkShift, outcome.InkShift);
  const Placement at = PlacementOf(font, outcome);
  int inked = 0;
  for (int code = 0; code < GlyphCount; ++code) {
    const Drawing drawing = DrawAlone(font, code, outcome.CellWidth, outcome.CellHeight, at);
    const GlyphMetrics& metrics = image.Metrics[static_cast<std::size_t>(code)];
    ASSERT_EQ(metrics.Advance, drawing.Advance) << "code " << code;
    ASSERT_EQ(metrics.Ink, drawing.InkInCell) << "code " << code;
    ASSERT_EQ(image.Baseline, drawing.Baseline);
    // Every stored ink pixel lies in the box, and each side of the box touches ink.
    const InkBox& box = metrics.Ink;
    const std::uint8_t* glyph = image.Glyph(code);
    // Left, right, top and bottom. In a box one column wide the same pixel sets both left and
    // right.
    bool touches[4] = {};
    for (int y = 0; y < image.CellHeight; ++y)
      for (int x = 0; x < image.CellWidth; ++x) {
        if (glyph[y * image.CellWidth + x] == 0) continue;
        ASSERT_TRUE(x >= box.Left && x < box.Left + box.Width && y >= box.Top && y < box.Top + box.Height)
            << "code " << code << " ink at " << x << "," << y;
        touches[0] |= x == box.Left, touches[1] |= x == box.Left + box.Width - 1;
        touches[2] |= y == box.Top, touches[3] |= y == box.Top + box.Height - 1;
      }
    // A blank code has no sides to touch; had it any ink, the assertion in the loop above would
    // already have failed.
    if (box.Empty()) continue;
    ++inked;
    EXPECT_TRUE(touches[0] && touches[1] && touches[2] && touches[3]) << "code " << code;
  }
  // Guards against passing on a blank capture, in which no box would have been examined.
  EXPECT_GT(inked, 150);
}

INSTANTIATE_TEST_SUITE_P(Faces, CapturedMetrics,
                         testing::Values(MakeFontInPoints("DejaVu Sans", 12), MakeFontInPoints("DejaVu Serif", 18, {fsItalic}),
                                         MakeFontInPoints("Liberation Mono", 10, {fsBold})),
                         [](const testing::TestParamInfo<TFont>& info) {
                           // gtest allows only letters, digits and underscores in these names, so
                           // the spaces are dropped. The size and style are added to tell the
                           // instances apart.
                           std::string name;
                           for (char c : info.param.Name) if (c != ' ') name += c;
                           return name + std::to_string(info.param.Size()) +
                                  (info.param.Style.Contains(fsItalic) ? "Italic" : "") +
                                  (info.param.Style.Contains(fsBold) ? "Bold" : "");
                         });

TEST_F(CaptureTest, ClearingTheTableForgetsItsMetrics) {
  ASSERT_EQ(CaptureGlyphs(TFont{}).Status, CaptureStatus::Captured);
  // Checked before the clearing as well, so that the empty values below are known to be an effect
  // of it.
  EXPECT_TRUE(GlyphsMetrics.Known);
  EXPECT_GT(GlyphsMetrics.Codes['A'].Advance, 0);
  ClearGlyphs();
  EXPECT_FALSE(GlyphsMetrics.Known);
  EXPECT_EQ(GlyphsMetrics.Codes['A'], GlyphMetrics{});
  // A snapshot of a cleared table has no metrics at all, not 256 entries of zeros.
  EXPECT_TRUE(SnapshotGlyphs().Metrics.empty());
}

// Where a sample's ink lies from its origin on the baseline, found by
// drawing it far from the edges of a large surface: the columns left of the
// origin and right of it (one past the ink), nothing for a blank sample.
struct InkReach {
  int Left = 0;
  int Right = 0;
};

// Draws with the origin at column 72 of a 216 x 216 surface. Ink at column 70 makes Left 2; ink at
// column 80 makes Right 9, as Right is one past the ink.
InkReach ReachOf(const TFont& font, const std::string& text) {
  constexpr int Margin = 72;
  Surface surface(3 * Margin, 3 * Margin);
  surface.Canvas().Font = font;
  surface.Canvas().TextOut(Margin, Margin, text);
  // Looks for the font's own colour converted to the surface's 16-bit format.
  const InkPicture ink = PixelsOf(surface.Bitmap(), ColorTo565(font.Color));
  // Starting from zero means a glyph with all its ink right of the origin reports Left as 0 and
  // never a negative number.
  InkReach reach;
  for (int y = 0; y < ink.Height; ++y)
    for (int x = 0; x < ink.Width; ++x)
      if (ink.At(x, y)) reach = {std::max(reach.Left, Margin - x), std::max(reach.Right, x - Margin + 1)};
  return reach;
}

// The tight cell is as wide as the widest advance or ink, and the ink shift
// plus the rightmost ink, rounded up to 8, whatever the em; it cuts no ink off.
class TightCell : public CaptureTest, public testing::WithParamInterface<TFont> {};

// Works out the expected width from separate drawings, then compares the capture's cell, and
// finally its pixels, with it.
TEST_P(TightCell, HoldsTheWidestAdvanceOrInkAndNoMore) {
  const TFont font = GetParam();
  // Starting at 1 keeps the expected width at 8 or more, even for a font that had neither advance
  // nor ink.
  int widest = 1, shift = 0, rightmost = 0;
  for (int code = 0; code < GlyphCount; ++code) {
    const Drawing drawing = DrawAlone(font, code, 1, 1);
    const InkReach reach = ReachOf(font, std::string(1, static_cast<char>(code < 32 ? 32 : code)));
    widest = std::max({widest, drawing.Advance, reach.Right});
    // The largest reach to the left over the codes. It may come from another glyph than the
    // rightmost ink, but one shift serves the whole font, so both maxima have to fit together.
    shift = std::max(shift, reach.Left);
    rightmost = std::max(rightmost, reach.Right);
  }
  const CaptureOutcome window = CaptureGlyphs(font);
  ASSERT_EQ(window.Status, CaptureStatus::Captured);
  // This capture replaces the table of the one before it, so the glyphs checked further down are
  // those of the tight cell.
  const CaptureOutcome tight = CaptureGlyphs(font, CellRule::Tight);
  ASSERT_EQ(tight.Status, CaptureStatus::Captured);
  EXPECT_EQ(tight.InkShift, shift);
  // With a shift of 2, a rightmost reach of 23 and a widest advance of 24, the sum of 25 decides
  // and the cell becomes 32; the advance alone would have given 24.
  EXPECT_EQ(tight.CellWidth, RoundUp8(std::max(widest, shift + rightmost)));
  EXPECT_EQ(tight.CellHeight, window.CellHeight) << "the height follows the same rule";
  EXPECT_LE(tight.CellWidth, window.CellWidth);
  const Placement at = PlacementOf(font, tight);
  for (int code = 0; code < GlyphCount; ++code) {
    const char sample = static_cast<char>(code < 32 ? 32 : code);
    const InkPicture drawn = Drawn(font, std::string(1, sample), at.X, at.Y);
    const TGlyphEntry& entry = Glyphs[code];
    ASSERT_EQ(entry.Width, tight.CellWidth);
    for (int y = 0; y < tight.CellHeight; ++y)
      for (int x = 0; x < SurfaceSize; ++x) {
        // The columns run on to the surface's edge, and those past the cell count as not stored. A
        // pixel drawn there makes the comparison fail, which is how cut-off ink is found.
        const bool stored = x < entry.Width && entry.Data[y * entry.Width + x] != 0;
        ASSERT_EQ(stored, drawn.At(x, y)) << "code " << code << " pixel " << x << "," << y;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, TightCell,
                         testing::Values(MakeFontInPoints("DejaVu Sans Mono", 12), MakeFontInPoints("DejaVu Serif", 18, {fsItalic}),
                                         MakeFontInPoints("Liberation Sans", 9, {fsUnderline})),
                         [](const testing::TestParamInfo<TFont>& info) {
                           std::string name;
                           for (char c : info.param.Name) if (c != ' ') name += c;
                           return name + std::to_string(info.param.Size());
                         });

// Liberation Sans Italic's W reaches past the widest advance, 24 pixels at 18
// points, into a fourth byte, which the tight cell must hold.
TEST_F(CaptureTest, ItalicInkPastTheAdvanceWidensTheTightCell) {
  const TFont font = MakeFontInPoints("Liberation Sans", 18, {fsItalic});
  int widestAdvance = 0;
  // Starts at 32 because the codes below it draw the space and cannot add a wider advance.
  for (int code = 32; code < GlyphCount; ++code)
    widestAdvance = std::max(widestAdvance, DrawAlone(font, code, 1, 1).Advance);
  const Drawing w = DrawAlone(font, 'W', 1, 1);
  // Checks the premise: W has to need more room than the advances give even after rounding up, or
  // the test would pass with a cell that ignored ink.
  ASSERT_GT(w.InkExtent, RoundUp8(widestAdvance)) << "the ink stays in the cell the advances make, so nothing is tried";
  const CaptureOutcome tight = CaptureGlyphs(font, CellRule::Tight);
  ASSERT_EQ(tight.Status, CaptureStatus::Captured);
  // W's ink reaches furthest right, from an origin the ink shift moved right.
  EXPECT_EQ(tight.CellWidth, RoundUp8(tight.InkShift + w.InkExtent));
  const InkBox ink = SnapshotGlyphs().Metrics['W'].Ink;
  // The box's right edge, one past its last column, has to be where the shifted ink ends, so no
  // column of W is missing from the stored glyph.
  EXPECT_EQ(ink.Left + ink.Width, tight.InkShift + w.InkExtent) << "W lost the columns past its advance";
}

// Ink is the exact value 0x0000: a font of any other colour draws, but stores
// nothing, however dark it is.
struct ColourCase {
  const char* Name;
  TColor Colour;  // 0xRRGGBB
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.Name; }

class NonBlackText : public CaptureTest, public testing::WithParamInterface<ColourCase> {};

// Shows that ink is decided after the conversion to 16 bits: 0x101010 becomes 2, 4 and 2 in the 5,
// 6 and 5 bits, that is 0x1082, which is almost black but not 0x0000.
TEST_P(NonBlackText, GivesNoInk) {
  TFont font;
  font.Color = GetParam().Colour;
  // The capture succeeds all the same; a font without ink is a valid result and not an error.
  ASSERT_EQ(CaptureGlyphs(font).Status, CaptureStatus::Captured);
  int ink = 0;
  for (int code = 0; code < GlyphCount; ++code) ink += InkCount(Glyphs[code]);
  EXPECT_EQ(ink, 0);
}

INSTANTIATE_TEST_SUITE_P(Capture, NonBlackText,
                         testing::Values(ColourCase{"Navy", 0x000080}, ColourCase{"Maroon", 0x800000},
                                         ColourCase{"DarkGreen", 0x006400}, ColourCase{"DarkGrey", 0x404040},
                                         ColourCase{"NearlyBlack", 0x101010}, ColourCase{"Red", 0xFF0000}),
                         [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.Name); });

// The counterpart of NonBlackText: with pure black the same font gives ink, so the zero counts
// there are due to the colour.
TEST_F(CaptureTest, BlackTextGivesInk) {
  TFont font;
  font.Color = 0x000000;
  ASSERT_EQ(CaptureGlyphs(font).Status, CaptureStatus::Captured);
  EXPECT_GT(InkCount(Glyphs['A']), 0);
}

TEST_F(CaptureTest, UnderlineBecomesPartOfEveryGlyph) {
  ASSERT_EQ(CaptureGlyphs(TFont{}).Status, CaptureStatus::Captured);
  const FontImage plain = SnapshotGlyphs();
  TFont font;
  font.Style = {fsUnderline};
  ASSERT_EQ(CaptureGlyphs(font).Status, CaptureStatus::Captured);
  for (int code = 0; code < GlyphCount; ++code) {
    const Bytes before = GlyphOf(plain, code);
    // Takes as many bytes as the plain glyph has, and the comparison goes byte by byte, so the
    // cell must keep its size under the underline for the pixels to correspond.
    const Bytes after(Glyphs[code].Data, Glyphs[code].Data + before.size());
    // The stroke only adds ink: every plain ink pixel stays, and more appear.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin(),
                           [](std::uint8_t p, std::uint8_t u) { return p <= u; }))
        << "code " << code;
    // Strictly more ink for every code, which includes the space and the control codes, whose
    // plain glyphs have none.
    EXPECT_GT(InkCount(Glyphs[code]), static_cast<int>(std::count(before.begin(), before.end(), 1))) << "code " << code;
  }
}

// With the PC's pictures, codes 1..31 and 0x7F draw them; code 0 and every
// other code page keep the space.
struct PcGraphicsCase {
  const char* Name;
  bool Pictures;
};

void PrintTo(const PcGraphicsCase& c, std::ostream* out) { *out << c.Name; }

class PcGraphicsCapture : public CaptureTest, public testing::WithParamInterface<PcGraphicsCase> {};

// Compares each glyph with FreeType's own rendering of the character the code page names, in a
// cell with the same shift and baseline.
TEST_P(PcGraphicsCapture, DrawsWhatFreeTypeDrawsForEachCodesCharacter) {
  const TFont font = MakeFontInPoints("DejaVu Sans Mono", 12);
  const CodePage oem(OEM_CHARSET);
  const CodePage page = GetParam().Pictures ? oem.WithPcGraphics() : oem;
  const CaptureOutcome outcome = CaptureGlyphs(font, page);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  const FontImage image = SnapshotGlyphs();
  // Opened from the face the capture reports having used, so both sides draw from the same font.
  const FreeTypeOracle freeType(outcome.Face);
  int pictures = 0;
  for (int code = 0; code < GlyphCount; ++code) {
    // True for the codes that must draw as a space: 0..31 without the pictures, and only 0 with
    // them. Code 0x7F is not included, as it takes its character from the page in both cases.
    const bool control = code < 32 && !(GetParam().Pictures && code > 0);
    const char32_t character = control ? U' ' : page.ToUnicode(static_cast<std::uint8_t>(code));
    int outside = 0;
    const std::vector<std::uint8_t> expected =
        freeType.Cell(character, image.CellWidth, image.CellHeight, image.InkShift, image.Baseline, outside);
    // The oracle reports here what fell outside the cell. It has to be nothing, or the expected
    // picture itself would be incomplete.
    ASSERT_EQ(outside, 0) << "code " << code;
    ASSERT_EQ(GlyphOf(image, code), expected) << "code " << code;
    // Counts only codes below 32 that have ink. Codes 1..31 make the 31 expected with pictures,
    // and a single one left blank would lower the number.
    if (code < 32 && std::count(expected.begin(), expected.end(), 1) > 0) ++pictures;
  }
  EXPECT_EQ(pictures, GetParam().Pictures ? 31 : 0) << "each picture has ink; plain controls have none";
}

INSTANTIATE_TEST_SUITE_P(CodePage437, PcGraphicsCapture,
                         testing::Values(PcGraphicsCase{"WithThePcsPictures", true}, PcGraphicsCase{"AsIconvHasIt", false}),
                         [](const testing::TestParamInfo<PcGraphicsCase>& info) { return info.param.Name; });

// Terminus OTB carries only bitmap strikes; each must come through the
// capture exactly as the strike stores it.
class BitmapStrike : public CaptureTest, public testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    CaptureTest::SetUp();
    ASSERT_EQ(FT_Init_FreeType(&library_), 0);
    ASSERT_EQ(FT_New_Face(library_, TerminusFile, 0, &face_), 0) << TerminusFile;
    int strike = -1;
    // FreeType gives y_ppem in 26.6 fixed point, so the shift by 6 turns it into whole pixels:
    // 1024 is 16. The parameter must match one of the font's strikes, or the assertion below ends
    // the test.
    for (int i = 0; i < face_->num_fixed_sizes; ++i) {
      if (face_->available_sizes[i].y_ppem >> 6 == GetParam()) strike = i;
    }
    ASSERT_GE(strike, 0) << "no strike of " << GetParam() << " px";
    ASSERT_EQ(FT_Select_Size(face_, strike), 0);
  }
  void TearDown() override {
    // gtest runs TearDown even when an assertion stopped SetUp halfway, so either handle may still
    // be null. The face goes before the library, because closing the library also destroys the
    // faces it still owns.
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
    CaptureTest::TearDown();
  }

  // The strike's own bitmap for a code, placed in a W x C cell as text drawn at (0, 0).
  Bytes StrikeGlyph(int code, int width, int height) {
    const auto byte = static_cast<std::uint8_t>(code < 32 ? 32 : code);
    const FT_UInt index = FT_Get_Char_Index(face_, ByteToUnicode(DEFAULT_CHARSET, byte));
    Bytes cell(static_cast<std::size_t>(width * height), 0);
    EXPECT_EQ(FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
    const FT_Bitmap& bitmap = face_->glyph->bitmap;
    EXPECT_EQ(bitmap.pixel_mode, FT_PIXEL_MODE_MONO);
    const int ascent = static_cast<int>(face_->size->metrics.ascender >> 6);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      for (unsigned col = 0; col < bitmap.width; ++col) {
        const int x = face_->glyph->bitmap_left + static_cast<int>(col);
        // bitmap_top counts upwards from the baseline while rows count downwards from the line's
        // top. With an ascent of 13 and a bitmap_top of 11, the first bitmap row lands on row 2.
        const int y = ascent - face_->glyph->bitmap_top + static_cast<int>(row);
        if (x < 0 || x >= width || y < 0 || y >= height) continue;
        // Rows are pitch bytes apart, which can exceed the width divided by 8. Pixels run from the
        // high bit down: column 10 is in byte 1 at bit 5.
        const std::uint8_t bits = bitmap.buffer[static_cast<std::ptrdiff_t>(row) * bitmap.pitch + col / 8];
        cell[static_cast<std::size_t>(y * width + x)] = (bits >> (7 - col % 8)) & 1;
      }
    }
    return cell;
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

TEST_P(BitmapStrike, CapturedGlyphsEqualTheStrike) {
  TFont font;
  font.Name = "Terminus";
  // A negative height asks for the em size in pixels, the way a strike is named, and not for the
  // height of the line.
  font.Height = -GetParam();
  const CaptureOutcome outcome = CaptureGlyphs(font);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  const int width = outcome.CellWidth;
  const int height = outcome.CellHeight;
  EXPECT_EQ(height, RoundUp8(GetParam())) << "the strike's line height is its pixel size";
  for (int code = 0; code < GlyphCount; ++code) {
    const TGlyphEntry& entry = Glyphs[code];
    ASSERT_NE(entry.Data, nullptr);
    const Bytes captured(entry.Data, entry.Data + width * height);
    // The cell can be taller than the strike: 12 pixels round up to 16, and the four rows left
    // over must be blank, as they are in StrikeGlyph's cell.
    ASSERT_EQ(captured, StrikeGlyph(code, width, height)) << "code " << code;
  }
  EXPECT_GT(InkCount(Glyphs['A']), 0);
}

// The tight cell keeps a console face at its own width: the 16-pixel strike
// is 8 x 16, and its glyphs are the strike's, as in the window's cell.
TEST_P(BitmapStrike, TightCellIsTheStrikesOwnWidthAndHoldsTheStrike) {
  TFont font;
  font.Name = "Terminus";
  font.Height = -GetParam();
  int widest = 0;
  for (int code = 0; code < GlyphCount; ++code) {
    const auto byte = static_cast<std::uint8_t>(code < 32 ? 32 : code);
    ASSERT_EQ(FT_Load_Char(face_, ByteToUnicode(DEFAULT_CHARSET, byte), FT_LOAD_TARGET_MONO), 0);
    // The advance is in 26.6 fixed point as well. It is read straight after the load, because the
    // face has a single glyph slot that the next load overwrites.
    widest = std::max(widest, static_cast<int>(face_->glyph->advance.x >> 6));
  }
  const CaptureOutcome outcome = CaptureGlyphs(font, CellRule::Tight);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  EXPECT_EQ(outcome.CellWidth, RoundUp8(widest));
  EXPECT_EQ(outcome.CellHeight, RoundUp8(GetParam()));
  // Spells out one size in plain numbers, so that this case does not rest on RoundUp8 and the
  // measured advances alone.
  if (GetParam() == 16) {
    EXPECT_EQ(outcome.CellWidth, 8);
    EXPECT_EQ(outcome.CellHeight, 16);
  }
  for (int code = 0; code < GlyphCount; ++code) {
    const TGlyphEntry& entry = Glyphs[code];
    ASSERT_NE(entry.Data, nullptr);
    ASSERT_EQ(Bytes(entry.Data, entry.Data + entry.Width * entry.Height),
              StrikeGlyph(code, outcome.CellWidth, outcome.CellHeight))
        << "code " << code;
  }
  // The cell's baseline equals the strike's ascent, the same value from which StrikeGlyph counts
  // its rows, so the line starts at the cell's top row.
  EXPECT_EQ(SnapshotGlyphs().Baseline, static_cast<int>(face_->size->metrics.ascender >> 6));
}

INSTANTIATE_TEST_SUITE_P(Terminus, BitmapStrike, testing::Values(12, 14, 16, 18, 20, 22, 24, 28, 32),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "px"; });

}  // namespace
