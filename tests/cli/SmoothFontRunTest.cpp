// SPDX-License-Identifier: MIT
// tarnby-dump writing TFT_eSPI smooth fonts, run in-process: drawn at 8 bits
// unless told otherwise, a set past the surface kept cropped, a character
// past TFT_eSPI's 16 bits refused before anything is written, and the binary
// file never written to a terminal.
#include "InProcessDump.h"

#include "FileBytes.h"
#include "TempDir.h"
#include "VlwReader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Returns a value, so a failed read is reported with EXPECT and the caller still gets a font.
// Callers therefore check what they use from it.
VlwFont ReadFile(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  VlwFont font;
  std::string error;
  EXPECT_TRUE(ReadVlwStrictly({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, font, error))
      << error;
  return font;
}

TEST(SmoothFontRun, IsDrawnInEightBitsOfGreyUnlessAskedAndThenTheSame) {
  const TempDir dir;
  // Only this run leaves out --bpp, and --info makes it print the depth it chose.
  const DumpResult plain = DumpInProcess({"-f", "DejaVu Sans", "-s", "12", "--format", "vlw", "-o", dir.File("plain.vlw"), "--info"});
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  EXPECT_NE(plain.Out.find("depth:      8 bits a pixel\n"), std::string::npos) << plain.Out;
  const DumpResult asked = DumpInProcess({"-f", "DejaVu Sans", "-s", "12", "--format", "vlw", "--bpp", "8", "-o", dir.File("asked.vlw")});
  ASSERT_EQ(asked.Status, 0) << asked.Err;
  EXPECT_EQ(ReadWholeFile(dir.File("plain.vlw")), ReadWholeFile(dir.File("asked.vlw")));

  const VlwFont font = ReadFile(dir.File("plain.vlw"));
  EXPECT_TRUE(font.Smooth);
  const int a = VlwGlyphIndex(font, U'A');
  // The lookup's result becomes an index below, so a missing A must end the test here.
  ASSERT_GE(a, 0);
  const VlwRecord& r = font.Records[static_cast<std::size_t>(a)];
  int grey = 0;
  // The bitmap holds one byte a pixel, Width * Height of them from the record's offset. Only
  // values strictly between 0 and 255 count, so a glyph drawn in pure black and white would score
  // 0.
  for (int i = 0; i < r.Width * r.Height; ++i) {
    const std::uint8_t alpha = font.Bytes[r.Bitmap + static_cast<std::size_t>(i)];
    grey += alpha != 0 && alpha != 255 ? 1 : 0;
  }
  EXPECT_GT(grey, 10) << "the slopes of A are anti-aliased";
}

// The set stops at U+FFFF in the first two runs, so the width of the cells is the only limit in
// play; the third takes every character and meets the 16-bit limit instead.
TEST(SmoothFontRun, TakesASetPastTheSurfaceCroppedAndRefusesOnePastSixteenBits) {
  const TempDir dir;
  const DumpResult bmp = DumpInProcess({"-f", "DejaVu Sans", "-s", "24", "--chars", "U+0020-U+FFFF", "--format", "vlw", "-o",
                           dir.File("bmp.vlw")});
  ASSERT_EQ(bmp.Status, 0) << bmp.Err;
  const VlwFont font = ReadFile(dir.File("bmp.vlw"));
  EXPECT_GT(font.Records.size(), 5000u);
  // Same font, size and set as the run above, but written as whole cells.
  const DumpResult cells = DumpInProcess({"-f", "DejaVu Sans", "-s", "24", "--chars", "U+0020-U+FFFF", "-o", dir.File("bmp.bin")});
  EXPECT_EQ(cells.Status, 1);
  EXPECT_NE(cells.Err.find("than 72 pixels"), std::string::npos) << "whole cells of the set pass the surface: " << cells.Err;

  const DumpResult all = DumpInProcess({"-f", "DejaVu Sans", "-s", "12", "--chars", "all", "--format", "vlw", "-o",
                           dir.File("all.vlw")});
  EXPECT_EQ(all.Status, 1);
  EXPECT_NE(all.Err.find("is past U+FFFF, the last character that TFT_eSPI's 16-bit code points hold"),
            std::string::npos)
      << all.Err;
  // Neither refused run may leave a file, so only the first run's output remains.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"bmp.vlw"});
}

// The second argument makes the run treat its output as a terminal, and no -o is given. Status 2
// sets this refusal apart from the status 1 of a set that cannot be written.
TEST(SmoothFontRun, IsNotWrittenToATerminal) {
  const DumpResult run = DumpInProcess({"-f", "DejaVu Sans", "--format", "vlw"}, true);
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "tarnby-dump: refusing to write binary font data to a terminal; use -o FILE or redirect\n");
}

}  // namespace
