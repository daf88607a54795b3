// SPDX-License-Identifier: MIT
#include "Bitmap.h"
#include "Capture.h"
#include "FaceSize.h"
#include "FontFace.h"
#include "Glyphs.h"
#include "Graphics.h"

#include "FileBytes.h"
#include "InkPicture.h"
#include "TestFonts.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

// Draws on the surface's one canvas in whatever face it is given.
InkPicture DrawIn(Surface& surface, const TFont& font, std::shared_ptr<FontFace> face, const std::string& text) {
  TCanvas& canvas = surface.Canvas();
  canvas.Font = font;
  canvas.Face = std::move(face);
  canvas.TextOut(0, 0, text);
  return PixelsOf(surface.Bitmap(), ColorTo565(font.Color));
}

TEST(FontFace, BytesThatHoldNoFaceAreRefused) {
  const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
  EXPECT_THROW((void)FontFace::FromBytes(text), EFontError);
  EXPECT_THROW((void)FontFace::FromBytes({}), EFontError);
  const std::vector<std::uint8_t> dejaVu = BytesOf(ReadWholeFile(DejaVuSansFile));
  ASSERT_FALSE(dejaVu.empty());
  EXPECT_THROW((void)FontFace::FromBytes(dejaVu, 5), EFontError) << "a face index the file does not have";
}

// One canvas, three faces in turn: each draws as the installed face of the
// same file does, and a face the canvas moved on from is released.
TEST(FontFace, CanvasDrawsEachGivenFaceAsInstalledAndLetsGoOfTheLast) {
  const std::string text = "Ag\xE9";
  auto dejaVu = FontFace::FromBytes(BytesOf(ReadWholeFile(DejaVuSansFile)));
  auto terminus = FontFace::FromBytes(BytesOf(ReadWholeFile(TerminusFile)));
  const std::weak_ptr<FontFace> dejaVuWatch = dejaVu, terminusWatch = terminus;

  Surface surface;
  // The name is not looked up when a face is given.
  EXPECT_EQ(DrawIn(surface, MakeFont("Not Installed Anywhere", -13), std::move(dejaVu), text),
            Drawn(MakeFont("DejaVu Sans", -13), text));
  EXPECT_EQ(DrawIn(surface, MakeFont("Not Installed Anywhere", -16), std::move(terminus), text),
            Drawn(MakeFont("Terminus", -16), text));
  EXPECT_TRUE(dejaVuWatch.expired()) << "the canvas keeps only the face it draws in";
  EXPECT_EQ(DrawIn(surface, MakeFont("DejaVu Serif", -20), nullptr, text), Drawn(MakeFont("DejaVu Serif", -20), text));
  EXPECT_TRUE(terminusWatch.expired());
}

TEST(FontFace, GoesWithTheLastBitmapThatDrewInIt) {
  std::weak_ptr<FontFace> watch;
  {
    Surface surface;
    auto face = FontFace::FromBytes(BytesOf(ReadWholeFile(DejaVuSansFile)));
    watch = face;
    EXPECT_GT(DrawIn(surface, MakeFont("", -11), std::move(face), "W").Count(), 0);
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
}

// Found by the capture fuzzer: a face whose OS/2 win metrics give a line of 4
// units in an em of 2048. Asked for a cell 21 pixels high, it used to be drawn
// at an em of over ten thousand pixels, and the capture took seconds. The
// file is the fuzzer's input: three bytes that chose the font, then the face.
TEST(DamagedLineMetrics, CellHeightNeverAsksForAnEmOfMoreThanFourCells) {
  const std::vector<std::uint8_t> input = BytesOf(ReadWholeFile(TestDataFile("fuzz/capture-tiny-line-metrics.bin")));
  ASSERT_GT(input.size(), 3u);
  const std::span<const std::uint8_t> faceFile(input.data() + 3, input.size() - 3);
  const std::shared_ptr<FontFace> face = FontFace::FromBytes(faceFile);

  TFont font = MakeFont("", 21);
  font.Style = {fsUnderline, fsStrikeOut};
  font.Charset = SYMBOL_CHARSET;
  ResolvedFace resolved;
  ASSERT_TRUE(ChooseFaceSize(face->Handle(), font, resolved));
  EXPECT_GT(resolved.PixelSize, 0);
  EXPECT_LE(resolved.PixelSize, 4 * font.Height);

  const CaptureOutcome outcome = CaptureGlyphs(font, faceFile);
  EXPECT_TRUE(outcome.Status == CaptureStatus::Captured || outcome.Status == CaptureStatus::CellTooWide ||
              outcome.Status == CaptureStatus::CellTooTall)
      << static_cast<int>(outcome.Status);
  ClearGlyphs();
}

}  // namespace
