// SPDX-License-Identifier: MIT
#include "CodePage.h"
#include "FontCatalog.h"
#include "Graphics.h"

#include "InkPicture.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <ostream>
#include <string>

namespace {

// Built from a count and a character, so byte 0 gives a text of length one instead of an empty
// one.
std::string Byte(unsigned b) { return std::string(1, static_cast<char>(b)); }

struct Box {
  // The limits start inverted, so the first ink pixel sets all four. Without ink, Right and Bottom
  // stay at -1, which callers use to tell an empty picture.
  int Left = INT_MAX, Top = INT_MAX, Right = -1, Bottom = -1;  // inclusive
};

Box InkBox(const InkPicture& p) {
  Box box;
  for (int y = 0; y < p.Height; ++y)
    for (int x = 0; x < p.Width; ++x)
      if (p.At(x, y)) {
        box.Left = std::min(box.Left, x);
        box.Right = std::max(box.Right, x);
        box.Top = std::min(box.Top, y);
        box.Bottom = std::max(box.Bottom, y);
      }
  return box;
}

// Gives -1 for a row without ink.
int LeftmostInk(const InkPicture& p, int y) {
  for (int x = 0; x < p.Width; ++x)
    if (p.At(x, y)) return x;
  return -1;
}

TEST(CanvasText, StartupFontLinesAreThirteenPixelsForEveryByte) {
  Surface surface;
  surface.Canvas().Font = TFont{};
  // Control bytes and bytes above 127 are included: the height belongs to the font, not to the
  // character.
  for (unsigned b = 0; b < 256; ++b) EXPECT_EQ(surface.Canvas().TextExtent(Byte(b)).cy, 13) << "byte " << b;
}

struct LineCase {
  const char* Name;
  const char* Family;
  int Height;
  int LineHeight;
  // GoogleTest prints a failing parameter through this operator; without it, it would dump the
  // bytes of the struct.
  friend std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.Name; }
};

// Heights here are negative, which asks for an em size and leaves the line height to the face:
// DejaVu Sans at -24 has lines of 28.
class LineHeight : public testing::TestWithParam<LineCase> {};

// The face's win ascent and descent, each scaled and rounded; hhea would give
// DejaVu Math TeX Gyre a line of 11.
TEST_P(LineHeight, IsTheScaledWinAscentPlusDescent) {
  Surface surface;
  surface.Canvas().Font = MakeFont(GetParam().Family, GetParam().Height);
  EXPECT_EQ(surface.Canvas().TextExtent("x").cy, GetParam().LineHeight);
}

INSTANTIATE_TEST_SUITE_P(Faces, LineHeight,
                         testing::Values(LineCase{"DejaVuSans24", "DejaVu Sans", -24, 28},
                                         LineCase{"LiberationSans16", "Liberation Sans", -16, 17},
                                         LineCase{"MathWinMetricsNotHhea", "DejaVu Math TeX Gyre", -11, 46}),
                         [](const testing::TestParamInfo<LineCase>& info) { return info.param.Name; });

TEST(CanvasText, ExtentIsTheSumOfAdvancesWithoutKerning) {
  Surface surface;
  surface.Canvas().Font = MakeFont("DejaVu Sans", -24);
  TCanvas& canvas = surface.Canvas();
  // Pairs that kerning would usually pull together, so a kerned layout would measure less than the
  // sum.
  for (const char* pair : {"AV", "To", "LT", "Wa"}) {
    const int first = canvas.TextExtent(std::string(1, pair[0])).cx, second = canvas.TextExtent(std::string(1, pair[1])).cx;
    EXPECT_GT(first, 0);
    EXPECT_EQ(canvas.TextExtent(pair).cx, first + second) << pair;
  }
  EXPECT_EQ(canvas.TextExtent("").cx, 0);
  // An empty text has no width but keeps the full line height.
  EXPECT_EQ(canvas.TextExtent("").cy, canvas.TextExtent("A").cy);
}

struct CellCase {
  const char* Name;
  const char* Family;
  int Height;
  friend std::ostream& operator<<(std::ostream& out, const CellCase& c) { return out << c.Name; }
};

// A positive Height asks for the whole line instead of the em, so the measured height must equal
// it, for scaled faces and for stored strikes alike.
class PositiveHeight : public testing::TestWithParam<CellCase> {};

TEST_P(PositiveHeight, IsTheLineHeight) {
  Surface surface;
  surface.Canvas().Font = MakeFont(GetParam().Family, GetParam().Height);
  EXPECT_EQ(surface.Canvas().TextExtent("A").cy, GetParam().Height);
}

INSTANTIATE_TEST_SUITE_P(Cells, PositiveHeight,
                         testing::Values(CellCase{"DejaVuSans13", "DejaVu Sans", 13},
                                         CellCase{"DejaVuSans20", "DejaVu Sans", 20},
                                         CellCase{"LiberationSerif30", "Liberation Serif", 30},
                                         CellCase{"TerminusStrike16", "Terminus", 16},
                                         CellCase{"TerminusStrike28", "Terminus", 28}),
                         [](const testing::TestParamInfo<CellCase>& info) { return info.param.Name; });

TEST(CanvasText, ChangedFontTakesEffectAtTheNextMeasure) {
  Surface surface;
  TCanvas& canvas = surface.Canvas();
  canvas.Font = TFont{};
  EXPECT_EQ(canvas.TextExtent("A").cy, 13);
  // Only a field of the canvas's own font is written, with no new font assigned, so the canvas
  // must notice the change by itself when it next measures.
  canvas.Font.Height = -24;
  EXPECT_EQ(canvas.TextExtent("A").cy, 28);
  canvas.Font = MakeFont("Terminus", -16);
  EXPECT_EQ(canvas.TextExtent("A"), (TSize{8, 16}));
}

TEST(CanvasText, TextOutFillsItsExtentWithTheBrushAndNothingElse) {
  Surface surface;
  TBitmap& bitmap = surface.Bitmap();
  // The fill is neither the brush colour nor black, so any pixel that TextOut touches can be told
  // from one it leaves alone.
  for (int y = 0; y < 72; ++y) std::fill_n(bitmap.ScanLine(y), 72, 0x1234);
  surface.Canvas().Brush.Color = clBlue;
  surface.Canvas().Font = TFont{};
  // Spaces leave no ink, so the brush alone shows inside the extent.
  const TSize extent = surface.Canvas().TextExtent("  ");
  surface.Canvas().TextOut(3, 5, "  ");
  for (int y = 0; y < 72; ++y)
    for (int x = 0; x < 72; ++x) {
      const bool inside = x >= 3 && x < 3 + extent.cx && y >= 5 && y < 5 + extent.cy;
      // 0x001F is full blue in 5-6-5 pixels. The extent's right and bottom edges are exclusive.
      ASSERT_EQ(bitmap.ScanLine(y)[x], inside ? 0x001F : 0x1234) << "at " << x << "," << y;
    }
}

struct Offset {
  const char* Name;
  int X, Y;
  friend std::ostream& operator<<(std::ostream& out, const Offset& c) { return out << c.Name; }
};

class Clipping : public testing::TestWithParam<Offset> {};

// A small surface must show exactly its window onto the same text drawn on a
// large one, however far outside it the text starts.
TEST_P(Clipping, SmallSurfaceShowsItsWindowOfTheText) {
  // The margin is larger than the farthest negative offset, so the reference text always starts on
  // the large surface: FarLeft at -60 starts there at column 40.
  constexpr int Small = 8, Margin = 100;
  // Both strokes are on, so their clipping is tested along with that of the glyphs.
  const TFont font = MakeFont("DejaVu Sans", -24, {fsUnderline, fsStrikeOut});
  Surface small(Small, Small), large(Small + 2 * Margin, Small + 2 * Margin);
  small.Canvas().Font = font;
  large.Canvas().Font = font;
  small.Canvas().TextOut(GetParam().X, GetParam().Y, "W@W");
  large.Canvas().TextOut(GetParam().X + Margin, GetParam().Y + Margin, "W@W");
  // Without ink on the large surface, two blank pictures would agree and prove nothing.
  ASSERT_GT(PixelsOf(large.Bitmap(), 0x0000).Count(), 0);
  for (int y = 0; y < Small; ++y)
    for (int x = 0; x < Small; ++x)
      ASSERT_EQ(small.Bitmap().ScanLine(y)[x], large.Bitmap().ScanLine(y + Margin)[x + Margin]) << x << "," << y;
}

// JustBelow starts at row 8, the first row past the small surface. Above starts at -40 with lines
// of 28, so it ends at row -13. Neither may leave any ink, while the others are cut at one or more
// edges.
INSTANTIATE_TEST_SUITE_P(Offsets, Clipping,
                         testing::Values(Offset{"Inside", 1, 1}, Offset{"AboveLeft", -5, -7},
                                         Offset{"BelowRight", 4, 3}, Offset{"FarLeft", -60, 0},
                                         Offset{"JustBelow", 0, 8}, Offset{"Above", 2, -40}),
                         [](const testing::TestParamInfo<Offset>& info) { return info.param.Name; });

TEST(CanvasText, ExtremeOffsetsDrawNothing) {
  // At these positions, adding a glyph offset or an extent in int would overflow, so clipping has
  // to cope before such a sum is made.
  for (const auto& [x, y] : {std::pair{INT_MAX, INT_MAX}, std::pair{INT_MIN, INT_MIN}, std::pair{INT_MAX, 0},
                            std::pair{INT_MIN, 0}, std::pair{0, INT_MIN}}) {
    Surface surface(8, 8);
    surface.Canvas().Font = MakeFont("DejaVu Sans", -24, {fsUnderline});
    surface.Canvas().TextOut(x, y, "W@W");
    // All 8 * 8 pixels must still be white; black ink or a stray stroke would lower the count.
    EXPECT_EQ(PixelsOf(surface.Bitmap(), 0xFFFF).Count(), 64) << x << "," << y;
  }
}

struct StrokeCase {
  const char* Name;
  const char* Family;
  int Height;
  TFontStyle Style;
  // Counted from the top of the line, because the text is drawn at row 0. A Top of 22 with a
  // Thickness of 2 means rows 22 and 23.
  int Top;  // from the face's post or OS/2 table, scaled by hand
  int Thickness;
  friend std::ostream& operator<<(std::ostream& out, const StrokeCase& c) { return out << c.Name; }
};

class Strokes : public testing::TestWithParam<StrokeCase> {};

// Spaces have no ink of their own, so every ink row is the stroke; the x shows
// where the baseline and the lower-case middle are.
TEST_P(Strokes, AddFullRowsAcrossTheExtent) {
  const StrokeCase& c = GetParam();
  // The reference x is drawn without the style, or the stroke itself would widen its box.
  const Box x = InkBox(Drawn(MakeFont(c.Family, c.Height), "x"));
  ASSERT_EQ(Drawn(MakeFont(c.Family, c.Height), "  ").Count(), 0);

  Surface surface;
  surface.Canvas().Font = MakeFont(c.Family, c.Height, {c.Style});
  const TSize extent = surface.Canvas().TextExtent("  ");
  surface.Canvas().TextOut(0, 0, "  ");
  const InkPicture ink = PixelsOf(surface.Bitmap(), 0x0000);
  const Box stroke = InkBox(ink);
  // InkBox gives a Bottom of -1 and a Top of INT_MAX for a blank picture, so this stops the test
  // before the checks below work on a meaningless box.
  ASSERT_GE(stroke.Bottom, stroke.Top) << "no stroke";
  EXPECT_EQ(stroke.Left, 0);
  EXPECT_EQ(stroke.Right, extent.cx - 1);
  EXPECT_LT(stroke.Bottom, extent.cy);
  // The outer edges alone would miss a gap between the two spaces; a full count in each row rules
  // it out.
  for (int y = stroke.Top; y <= stroke.Bottom; ++y) EXPECT_EQ(ink.InkInRow(y), extent.cx) << "row " << y;
  EXPECT_EQ(stroke.Top, c.Top);
  EXPECT_EQ(stroke.Bottom - stroke.Top + 1, c.Thickness);
  if (c.Style == fsUnderline) {
    // The x stands on the baseline, so its lowest ink row marks the last row above it.
    EXPECT_GT(stroke.Top, x.Bottom) << "the underline runs below the baseline";
  } else {
    EXPECT_GE(stroke.Top, x.Top);
    EXPECT_LE(stroke.Bottom, x.Bottom) << "the strike-out crosses the lower-case letters";
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, Strokes,
                         testing::Values(StrokeCase{"StartupUnderline", "MS Sans Serif", -11, fsUnderline, 10, 1},
                                         StrokeCase{"StartupStrikeOut", "MS Sans Serif", -11, fsStrikeOut, 7, 1},
                                         StrokeCase{"LiberationSerifUnderline", "Liberation Serif", -32, fsUnderline, 31, 2},
                                         StrokeCase{"LiberationSerifStrikeOut", "Liberation Serif", -32, fsStrikeOut, 22, 2},
                                         StrokeCase{"TerminusUnderline", "Terminus", -16, fsUnderline, 13, 1},
                                         StrokeCase{"TerminusStrikeOut", "Terminus", -16, fsStrikeOut, 8, 1}),
                         [](const testing::TestParamInfo<StrokeCase>& info) { return info.param.Name; });

TEST(CanvasText, ColouredFontDrawsNoBlackPixels) {
  // The underline is on so that a stroke drawn in a fixed black would be caught as well as a
  // glyph.
  TFont font = MakeFont("DejaVu Sans", -16, {fsUnderline});
  font.Color = clRed;
  Surface surface;
  surface.Canvas().Font = font;
  int red = 0;
  for (unsigned b = 32; b < 256; ++b) {
    surface.Canvas().TextOut(0, 0, Byte(b));
    ASSERT_EQ(PixelsOf(surface.Bitmap(), 0x0000).Count(), 0) << "byte " << b;
    // Summed over all bytes to show that the font's colour was really drawn; a blank surface has
    // no black pixels either.
    red += PixelsOf(surface.Bitmap(), ColorTo565(clRed)).Count();
  }
  EXPECT_GT(red, 0);
}

struct BoldCase {
  const char* Name;
  const char* Family;
  // True where the family has no bold face of its own and the stems must be thickened from the
  // regular one.
  bool Synthetic;
  friend std::ostream& operator<<(std::ostream& out, const BoldCase& c) { return out << c.Name; }
};

class Bold : public testing::TestWithParam<BoldCase> {};

TEST_P(Bold, GivesWiderStems) {
  const TFont regular = MakeFont(GetParam().Family, -24), bold = MakeFont(GetParam().Family, -24, {fsBold});
  EXPECT_EQ(FontCatalog::Resolve(bold).SyntheticBold, GetParam().Synthetic);
  // The letter l is a single upright stem, so the ink in one row is the stem's width.
  const InkPicture thin = Drawn(regular, "l"), thick = Drawn(bold, "l");
  const Box box = InkBox(thin);
  // The middle row keeps clear of serifs and feet at the ends of the letter, which could hide the
  // difference.
  const int middle = (box.Top + box.Bottom) / 2;
  EXPECT_GT(thick.InkInRow(middle), thin.InkInRow(middle)) << thin << thick;
}

INSTANTIATE_TEST_SUITE_P(Faces, Bold,
                         testing::Values(BoldCase{"DesignedBoldFace", "DejaVu Sans", false},
                                         BoldCase{"SyntheticBold", "DejaVu Math TeX Gyre", true}),
                         [](const testing::TestParamInfo<BoldCase>& info) { return info.param.Name; });

TEST(CanvasText, SyntheticObliqueLeansToTheRight) {
  const TFont italic = MakeFont("DejaVu Math TeX Gyre", -24, {fsItalic});
  // Makes sure that the slant is computed; a designed italic face would test something else.
  ASSERT_TRUE(FontCatalog::Resolve(italic).SyntheticOblique);
  const InkPicture upright = Drawn(MakeFont("DejaVu Math TeX Gyre", -24), "l"), leaning = Drawn(italic, "l");
  const Box u = InkBox(upright), l = InkBox(leaning);
  EXPECT_EQ(LeftmostInk(upright, u.Top), LeftmostInk(upright, u.Bottom)) << upright;
  // The top must lie more than two pixels to the right of the bottom, so a difference from
  // rounding alone cannot pass as a slant.
  EXPECT_GT(LeftmostInk(leaning, l.Top), LeftmostInk(leaning, l.Bottom) + 2) << leaning;
}

// The em size of the capture's fonts at 18 points, where glyphs differ clearly.
constexpr int Em = 24;

// Gives the distance from the top of a line to its baseline, rounded once to whole pixels: 1900
// units of a 2048-unit em at 24 pixels are 22.27, so 22. The face must be scalable and have an
// OS/2 table.
int WinAscent(FT_Face face, int em) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  return static_cast<int>(std::lround(static_cast<double>(os2->usWinAscent) * em / face->units_per_EM));
}

TEST(CanvasText, OneCanvasDrawsTheSameByteByEachCharset) {
  Surface surface;
  TCanvas& canvas = surface.Canvas();
  canvas.Font = MakeFont("DejaVu Sans", -Em, {}, ANSI_CHARSET);
  canvas.TextOut(0, 0, "\xC0");
  const InkPicture western = PixelsOf(surface.Bitmap(), 0x0000);
  // The family and size stay the same, so glyphs kept from the first drawing must not be reused
  // for the same byte under the new charset.
  canvas.Font.Charset = RUSSIAN_CHARSET;
  canvas.TextOut(0, 0, "\xC0");
  EXPECT_NE(PixelsOf(surface.Bitmap(), 0x0000), western);
}

struct CharsetCase {
  const char* Name;
  TFontCharset Charset;
  std::uint8_t Byte;
  // The Unicode character that the byte stands for in the charset's code page.
  FT_ULong Character;
  friend std::ostream& operator<<(std::ostream& out, const CharsetCase& c) { return out << c.Name; }
};

class Charsets : public testing::TestWithParam<CharsetCase> {};

TEST_P(Charsets, ByteDrawsTheCodePageCharacter) {
  const CharsetCase& c = GetParam();
  const TFont font = MakeFont("DejaVu Sans", -Em, {}, c.Charset);
  const ResolvedFace resolved = FontCatalog::Resolve(font);
  // The same font file is opened directly through FreeType, so the expected picture does not pass
  // through the canvas.
  DirectFace face(resolved.File, resolved.Index);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face.Face(), 0, Em), 0);
  // Drawn by code point with the canvas's ascent, so both pictures share a baseline and can be
  // compared pixel by pixel.
  const InkPicture expected = face.Draw(c.Character, WinAscent(face.Face(), Em));
  ASSERT_GT(expected.Count(), 0);
  EXPECT_EQ(Drawn(font, Byte(c.Byte)), expected);
}

// Byte 0xC0 stands under two charsets and must give a different letter for each: U+00C0 for
// Western text and U+0410 for Russian.
INSTANTIATE_TEST_SUITE_P(Bytes, Charsets,
                         testing::Values(CharsetCase{"AnsiAGrave", ANSI_CHARSET, 0xC0, 0x00C0},
                                         CharsetCase{"RussianA", RUSSIAN_CHARSET, 0xC0, 0x0410},
                                         CharsetCase{"GreekAlpha", GREEK_CHARSET, 0xC1, 0x0391},
                                         CharsetCase{"CentralEuropeanSacute", EASTEUROPE_CHARSET, 0x8C, 0x015A},
                                         CharsetCase{"OemShade", OEM_CHARSET, 0xB1, 0x2592},
                                         CharsetCase{"HebrewAlef", HEBREW_CHARSET, 0xE0, 0x05D0},
                                         CharsetCase{"DefaultPerMille", DEFAULT_CHARSET, 0x89, 0x2030}),
                         [](const testing::TestParamInfo<CharsetCase>& info) { return info.param.Name; });

TEST(CanvasText, MissingCharacterDrawsTheMissingGlyph) {
  const TFont thai = MakeFont("DejaVu Sans", -Em, {}, THAI_CHARSET);
  const ResolvedFace resolved = FontCatalog::Resolve(thai);
  DirectFace face(resolved.File, resolved.Index);
  // If the face had this letter, the canvas would rightly draw it and the comparison with the
  // missing glyph would be meaningless.
  ASSERT_EQ(FT_Get_Char_Index(face.Face(), ByteToUnicode(THAI_CHARSET, 0xA1)), 0u) << "the face must lack Thai";
  ASSERT_EQ(FT_Set_Pixel_Sizes(face.Face(), 0, Em), 0);
  // Glyph index 0 is the face's own picture for characters it lacks.
  const InkPicture missing = face.DrawGlyph(0, WinAscent(face.Face(), Em));
  ASSERT_GT(missing.Count(), 0);
  EXPECT_EQ(Drawn(thai, "\xA1"), missing);
}

class TerminusStrike : public testing::TestWithParam<int> {};

// Each strike is drawn exactly as the face stores it, at the strike's own metrics.
TEST_P(TerminusStrike, DrawsTheStrikeBitmapAsItStands) {
  const int pixels = GetParam();
  const TFont font = MakeFont("Terminus", -pixels);
  const ResolvedFace resolved = FontCatalog::Resolve(font);
  // The requested size must lead to the strike of that size, not to a neighbour that would be
  // scaled or drawn too small.
  ASSERT_EQ(resolved.PixelSize, pixels);
  DirectFace face(resolved.File, resolved.Index);
  int strike = -1;
  // y_ppem is in 64ths of a pixel, and adding 32 rounds it to the nearest whole one: 1024 gives
  // (1024 + 32) / 64 = 16.
  for (int i = 0; i < face.Face()->num_fixed_sizes; ++i)
    if ((face.Face()->available_sizes[i].y_ppem + 32) / 64 == pixels) strike = i;
  ASSERT_GE(strike, 0);
  ASSERT_EQ(FT_Select_Size(face.Face(), strike), 0);
  const FT_Size_Metrics& metrics = face.Face()->size->metrics;
  // Strikes carry their own metrics, also in 64ths, so WinAscent and its scaling are not used
  // here.
  const int ascent = static_cast<int>(metrics.ascender / 64);

  Surface surface;
  surface.Canvas().Font = font;
  // Five ASCII characters and two above 127, so the code page conversion is covered too.
  for (const unsigned b : {0x41u, 0x67u, 0x40u, 0x7Eu, 0x30u, 0xE9u, 0xC6u}) {
    const FT_ULong character = ByteToUnicode(DEFAULT_CHARSET, static_cast<std::uint8_t>(b));
    const InkPicture expected = face.Draw(character, ascent);
    ASSERT_GT(expected.Count(), 0) << "byte " << b;
    EXPECT_EQ(Drawn(font, Byte(b)), expected) << "byte " << b;
    // The advance comes from the face's glyph slot, which holds the character last drawn through
    // this face, so this check must follow the Draw above in the same pass.
    EXPECT_EQ(surface.Canvas().TextExtent(Byte(b)),
              (TSize{static_cast<int>(face.Face()->glyph->advance.x / 64),
                     static_cast<int>((metrics.ascender - metrics.descender) / 64)}))
        << "byte " << b;
  }
}

// Each number is both the requested em size and the strike expected for it, so the face must hold
// all of them.
INSTANTIATE_TEST_SUITE_P(Strikes, TerminusStrike, testing::Values(12, 14, 16, 18, 20, 22, 24, 28, 32),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "px"; });

}  // namespace

namespace {

// Where the ink of a text drawn far from every edge lies from its origin, by
// the pixels alone.
TextInk DrawnInkFromOrigin(const TFont& font, const std::string& text) {
  // The text starts 80 pixels from the left and top edges, so ink reaching left of the origin or
  // above the line is not cut off. Longer or larger texts must still fit the 160 pixels to the
  // right and below.
  constexpr int Margin = 80;
  Surface surface(3 * Margin, 3 * Margin);
  surface.Canvas().Font = font;
  surface.Canvas().TextOut(Margin, Margin, text);
  const Box box = InkBox(PixelsOf(surface.Bitmap(), 0x0000));
  // A blank picture gives the empty bounds; its inverted box would yield nonsense below.
  if (box.Right < 0) return {};
  const int baseline = Margin + surface.Canvas().Baseline();
  // Horizontal values count from the origin and vertical ones from the baseline, negative above
  // it. The box is inclusive and the result exclusive, hence the + 1: ink in columns 78 to 84
  // gives -2 and 5.
  return {box.Left - Margin, box.Top - baseline, box.Right + 1 - Margin, box.Bottom + 1 - baseline};
}

struct InkBoundsCase {
  const char* Name;
  TFont Font;
  const char* Text;
  friend std::ostream& operator<<(std::ostream& out, const InkBoundsCase& c) { return out << c.Name; }
};

class InkBounds : public testing::TestWithParam<InkBoundsCase> {};

TEST_P(InkBounds, AreTheDrawnInkFromTheOrigin) {
  const InkBoundsCase& c = GetParam();
  // A single pixel of surface is enough, since the bounds must come from the font and the text and
  // not from what fits on the bitmap.
  Surface surface(1, 1);
  surface.Canvas().Font = c.Font;
  EXPECT_EQ(surface.Canvas().InkBounds(c.Text), DrawnInkFromOrigin(c.Font, c.Text));
}

// These texts have ink that may leave the advance box, strokes without glyph ink, or glyphs from a
// stored strike, so neither the extent nor the glyph boxes alone would give the right bounds.
INSTANTIATE_TEST_SUITE_P(
    Texts, InkBounds,
    testing::Values(InkBoundsCase{"ItalicFReachesLeftOfItsOrigin", MakeFont("DejaVu Serif", -24, {fsItalic}), "f"},
                    InkBoundsCase{"CaronReachesAboveTheLine", MakeFont("DejaVu Sans", -11), "\x8A"},
                    InkBoundsCase{"HookOfJReachesLeft", MakeFont("DejaVu Sans", -11), "J"},
                    InkBoundsCase{"DescenderBelowTheBaseline", MakeFont("Liberation Serif", -16), "gjpq"},
                    InkBoundsCase{"UnderlinedSpaces", MakeFont("Liberation Serif", -32, {fsUnderline}), "  "},
                    InkBoundsCase{"StruckOutText", MakeFont("DejaVu Sans", -20, {fsStrikeOut}), "W@W"},
                    InkBoundsCase{"TerminusStrike", MakeFont("Terminus", -16), "Qy"}),
    [](const testing::TestParamInfo<InkBoundsCase>& info) { return info.param.Name; });

TEST(CanvasText, TextWithoutInkHasEmptyInkBounds) {
  Surface surface(1, 1);
  surface.Canvas().Font = MakeFont("DejaVu Sans", -16);
  // Spaces advance the pen, so the extent is not empty even though the ink bounds are.
  EXPECT_TRUE(surface.Canvas().InkBounds("   ").Empty());
  EXPECT_EQ(surface.Canvas().InkBounds(""), TextInk{});
  EXPECT_EQ(surface.Canvas().InkBoundsW(U" "), TextInk{});
}

// A character drawn by its code point is the glyph its byte draws.
TEST(CanvasText, UnicodeTextMeasuresAndDrawsAsTheBytesOfItsCodePage) {
  for (const TFontCharset charset : {DEFAULT_CHARSET, RUSSIAN_CHARSET}) {
    const TFont font = MakeFont("DejaVu Serif", -Em, {fsItalic}, charset);
    Surface bytes, characters;
    bytes.Canvas().Font = font;
    characters.Canvas().Font = font;
    for (unsigned b = 32; b < 256; ++b) {
      const auto byte = static_cast<std::uint8_t>(b);
      // Bytes without a character in the code page have no code point to compare with.
      if (!ByteIsDefined(charset, byte)) continue;
      const std::u32string text(1, ByteToUnicode(charset, byte));
      SCOPED_TRACE("byte " + std::to_string(b));
      ASSERT_EQ(characters.Canvas().TextExtentW(text), bytes.Canvas().TextExtent(Byte(b)));
      ASSERT_EQ(characters.Canvas().InkExtentW(text), bytes.Canvas().InkExtent(Byte(b)));
      ASSERT_EQ(characters.Canvas().InkBoundsW(text), bytes.Canvas().InkBounds(Byte(b)));
      // The surfaces are not cleared between bytes. Both get the same drawings in the same order,
      // so slanted ink left outside a later extent is left on both and the pictures still agree.
      bytes.Canvas().TextOut(3, 2, Byte(b));
      characters.Canvas().TextOutW(3, 2, text);
      ASSERT_EQ(PixelsOf(characters.Bitmap(), 0x0000), PixelsOf(bytes.Bitmap(), 0x0000));
    }
  }
}

struct CharacterCase {
  const char* Name;
  char32_t Character;
  friend std::ostream& operator<<(std::ostream& out, const CharacterCase& c) { return out << c.Name; }
};

class CharacterGlyph : public testing::TestWithParam<CharacterCase> {};

TEST_P(CharacterGlyph, IsFreeTypesGlyphOfThatCharacter) {
  const TFont font = MakeFont("DejaVu Sans", -Em);
  const ResolvedFace resolved = FontCatalog::Resolve(font);
  DirectFace face(resolved.File, resolved.Index);
  // Otherwise both sides could draw the missing glyph and agree by mistake.
  ASSERT_NE(FT_Get_Char_Index(face.Face(), GetParam().Character), 0u);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face.Face(), 0, Em), 0);
  const InkPicture expected = face.Draw(GetParam().Character, WinAscent(face.Face(), Em));
  ASSERT_GT(expected.Count(), 0);
  Surface surface;
  surface.Canvas().Font = font;
  EXPECT_TRUE(surface.Canvas().HasCharacter(GetParam().Character));
  surface.Canvas().TextOutW(0, 0, std::u32string(1, GetParam().Character));
  EXPECT_EQ(PixelsOf(surface.Bitmap(), 0x0000), expected);
}

// The last character needs more than 16 bits: cut short, U+10300 would become U+0300 and draw
// another glyph.
INSTANTIATE_TEST_SUITE_P(Characters, CharacterGlyph,
                         testing::Values(CharacterCase{"CyrillicZhe", U'\u0416'}, CharacterCase{"GreekOmega", U'\u03A9'},
                                         CharacterCase{"RightwardsArrow", U'\u2192'},
                                         CharacterCase{"BoxDrawingCross", U'\u253C'},
                                         CharacterCase{"WhiteSmilingFace", U'\u263A'},
                                         CharacterCase{"BeyondTheBasicPlane", U'\U00010300'}),
                         [](const testing::TestParamInfo<CharacterCase>& info) { return info.param.Name; });

TEST(CanvasText, ACharacterTheFaceLacksIsNotMappedAndDrawsTheMissingGlyph) {
  const TFont font = MakeFont("DejaVu Sans", -Em);
  Surface surface;
  surface.Canvas().Font = font;
  EXPECT_FALSE(surface.Canvas().HasCharacter(U'\u4E00'));
  // One past U+10FFFF, the last code point of Unicode.
  EXPECT_FALSE(surface.Canvas().HasCharacter(0x110000));
  const ResolvedFace resolved = FontCatalog::Resolve(font);
  DirectFace face(resolved.File, resolved.Index);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face.Face(), 0, Em), 0);
  surface.Canvas().TextOutW(0, 0, U"\u4E00");
  // Being unmapped does not stop the drawing: the face's glyph 0 appears in place of the
  // character.
  EXPECT_EQ(PixelsOf(surface.Bitmap(), 0x0000), face.DrawGlyph(0, WinAscent(face.Face(), Em)));
}

class MappedCharacters : public testing::TestWithParam<const char*> {};

TEST_P(MappedCharacters, AreTheFacesUnicodeMapInOrder) {
  const TFont font = MakeFont(GetParam(), -16);
  const ResolvedFace resolved = FontCatalog::Resolve(font);
  DirectFace face(resolved.File, resolved.Index);
  // FreeType walks the map that is currently selected, so the Unicode one is chosen before the
  // loop.
  ASSERT_EQ(FT_Select_Charmap(face.Face(), FT_ENCODING_UNICODE), 0);
  std::vector<char32_t> expected;
  FT_UInt index = 0;
  // The end of the map is told by glyph index 0, not by the character returned.
  for (FT_ULong c = FT_Get_First_Char(face.Face(), &index); index != 0; c = FT_Get_Next_Char(face.Face(), c, &index))
    expected.push_back(static_cast<char32_t>(c));
  Surface surface(1, 1);
  surface.Canvas().Font = font;
  const std::vector<char32_t> mapped = surface.Canvas().MappedCharacters();
  // Two empty or nearly empty lists would also be equal, so a plausible size is required first.
  EXPECT_GT(mapped.size(), 200u);
  EXPECT_EQ(mapped, expected);
  EXPECT_TRUE(std::is_sorted(mapped.begin(), mapped.end()));
  // The list and the single lookup must agree: whatever is listed is also reported as present.
  for (const char32_t c : mapped) ASSERT_TRUE(surface.Canvas().HasCharacter(c)) << static_cast<unsigned>(c);
}

INSTANTIATE_TEST_SUITE_P(Faces, MappedCharacters, testing::Values("DejaVu Sans", "Liberation Serif", "Terminus"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name;
                           // GoogleTest does not accept spaces in test names, so "DejaVu Sans"
                           // becomes DejaVuSans.
                           for (const char* c = info.param; *c != '\0'; ++c)
                             if (*c != ' ') name += *c;
                           return name;
                         });

}  // namespace
