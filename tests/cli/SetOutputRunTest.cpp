// SPDX-License-Identifier: MIT
// tarnby-dump writing a set of characters, run in-process: a format that
// crops every glyph takes a set whose cell no 72-pixel surface holds, a
// format of whole cells refuses it naming that limit, every format's file of
// a set reads back through our strict readers, and a set that a format's
// fields cannot hold is refused before anything is written.
#include "InProcessDump.h"

#include "CArrayReader.h"
#include "CharacterSet.h"
#include "FileBytes.h"
#include "LvglReader.h"
#include "StrictReaders.h"
#include "TempDir.h"
#include "U8g2Reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Both runs share one font, size and set, so the format alone decides between success and refusal.
// The bdf run goes first because its file also supplies the proof that this set is too wide for
// the surface.
TEST(SetOutputRun, AFormatThatCropsTakesEveryCharacterPastTheSurfaceAndOneOfCellsNamesTheLimit) {
  const TempDir dir;
  const std::vector<std::string> chosen{"-f", "DejaVu Sans", "-s", "24", "--chars", "all"};
  std::vector<std::string> bdf = chosen;
  bdf.insert(bdf.end(), {"--format", "bdf", "-o", dir.File("all.bdf")});
  const DumpResult cropped = DumpInProcess(bdf);
  ASSERT_EQ(cropped.Status, 0) << cropped.Err;
  ReadFont read;
  std::string error;
  ASSERT_TRUE(ReadBdfStrictly(ReadWholeFile(dir.File("all.bdf")), read, error)) << error;
  EXPECT_GT(read.Glyphs.size(), 5000u);
  // Without this check the refusal below would prove little: a box wider than 72 pixels shows that
  // the set really passes the limit the second run must name.
  EXPECT_GT(read.BoxWidth, 72);

  std::vector<std::string> c = chosen;
  c.insert(c.end(), {"--format", "c", "-o", dir.File("all.c")});
  const DumpResult cells = DumpInProcess(c);
  EXPECT_EQ(cells.Status, 1);
  EXPECT_NE(cells.Err.find("than 72 pixels"), std::string::npos) << cells.Err;
  // The exact listing means that the refused run may leave neither all.c nor any other entry
  // behind.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"all.bdf"});
}

// What a crop-only capture keeps is the whole of what the format writes:
// the same file as from whole cells, which --show asks for beside it.
TEST(SetOutputRun, ACroppedCaptureWritesTheSameFileAsWholeCells) {
  // The formats share one directory and overwrite the same two files. The status checks are
  // ASSERTs, which leave the test at once, so a failed run cannot go on to compare files left by
  // the format before it.
  const TempDir dir;
  for (const char* format : {"bdf", "gfx", "lvgl", "u8g2"}) {
    const std::vector<std::string> chosen{"-f", "DejaVu Serif", "-s", "11", "--italic", "--chars",
                                          "U+0020-U+007E,U+0391-U+03A1,U+0410-U+044F", "--format", format};
    std::vector<std::string> alone = chosen, shown = chosen;
    alone.insert(alone.end(), {"-o", dir.File("alone")});
    shown.insert(shown.end(), {"-o", dir.File("shown"), "--show"});
    const DumpResult a = DumpInProcess(alone), b = DumpInProcess(shown);
    ASSERT_EQ(a.Status, 0) << format << a.Err;
    ASSERT_EQ(b.Status, 0) << format << b.Err;
    // Output on stdout shows that --show took effect, so the second file comes from a run that
    // needed whole cells.
    EXPECT_FALSE(b.Out.empty());
    EXPECT_EQ(ReadWholeFile(dir.File("alone")), ReadWholeFile(dir.File("shown"))) << format;
  }
}

TEST(SetOutputRun, EveryFormatsFileOfASetReadsBackStrictly) {
  const TempDir dir;
  const std::string set = "U+0020-U+007E,U+00B0,U+0410-U+044F,U+2190-U+2193";
  // Writes the set in one format to a file named after it and returns the bytes. The check is an
  // EXPECT because googletest's ASSERT macros return without a value, which a lambda returning a
  // string cannot do.
  const auto run = [&](const std::string& format, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"-f", "Terminus", "-s", "12", "--cell", "tight", "--chars", set,
                                  "--format", format, "-o", dir.File(format)};
    args.insert(args.end(), more.begin(), more.end());
    const DumpResult result = DumpInProcess(args);
    EXPECT_EQ(result.Status, 0) << format << ": " << result.Err;
    return ReadWholeFile(dir.File(format));
  };
  ReadFont read;
  std::string error;
  EXPECT_TRUE(ReadBdfStrictly(run("bdf"), read, error)) << error;
  // The set's four parts in order: U+0020-U+007E is 95 characters, the degree sign 1,
  // U+0410-U+044F 64 and the arrows 4, which makes the 164 used below.
  EXPECT_EQ(read.Glyphs.size(), 95u + 1 + 64 + 4);
  EXPECT_TRUE(ReadPsfStrictly(run("psf"), read, error)) << error;
  EXPECT_EQ(read.Glyphs.size(), 164u);
  EXPECT_TRUE(ReadPsfStrictly(run("psf1"), read, error)) << error;
  // A PSF1 font holds either 256 or 512 glyphs, so the 164 characters come back as a table of 256.
  EXPECT_EQ(read.Glyphs.size(), 256u);
  EXPECT_TRUE(ReadGfxStrictly(run("gfx"), read, error)) << error;
  // GFX indexes its glyphs by code minus first, so the table spans the gaps in the set too. The
  // ends of the range are checked here instead of a count of 164.
  EXPECT_EQ(read.First, 0x20);
  EXPECT_EQ(read.Last, 0x2193);
  CArray array;
  EXPECT_TRUE(ReadCArrayStrictly(run("c", {"--widths"}), array, error)) << error;
  EXPECT_EQ(array.CodePoints.size(), 164u);
  EXPECT_EQ(array.Widths.size(), 164u);
  // The size must be exactly 16 bytes for each of the 164 characters, 2624 in all, which leaves no
  // room for a header.
  EXPECT_EQ(run("bin").size(), 164u * 16u);
  LvglFont lvgl;
  EXPECT_TRUE(ReadLvglStrictly(run("lvgl", {"--name", "menu"}), "menu", lvgl, error)) << error;
  // Parses the same set string again and stops at the first character that the given lookup
  // misses, so one lost character fails the check.
  const auto everyCharacter = [&](auto found) {
    for (const char32_t c : ParseCharacterSet(set).Set.Characters())
      if (!found(c)) return false;
    return true;
  };
  // Glyph id 0 stands for a character that no map holds, so each character needs a nonzero id.
  EXPECT_TRUE(everyCharacter([&](char32_t c) { return LvglGlyphId(lvgl, c, LvglVersion::V9) != 0; }));
  U8g2Font u8g2;
  EXPECT_TRUE(ReadU8g2Strictly(run("u8g2", {"--name", "menu"}), "menu", u8g2, error)) << error;
  EXPECT_EQ(u8g2.Characters.size(), 164u);
}

// Name becomes the suffix of the test's name, so it must be unique and keep to letters and digits.
// Message is compared whole, without its final newline.
struct RefusalCase {
  const char* Name;
  std::vector<std::string> Args;
  const char* Message;  // the one line after "tarnby-dump: "
};

// googletest finds this by argument-dependent lookup, so it must stay in RefusalCase's namespace;
// failures then show the case's name instead of raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.Name; }

// 630 characters, every one in DejaVu Sans Mono.
constexpr char Many[] =
    "U+0020-U+007E,U+00A0-U+017F,U+0391-U+03A1,U+03A3-U+03A9,U+03B1-U+03C9,U+0400-U+045F,U+2190-U+2195,"
    "U+2500-U+259F";

class SetRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(SetRefusal, NamesTheLimitAndWritesNothing) {
  const TempDir dir;
  std::vector<std::string> args = GetParam().Args;
  // Asking for a preview as well gives the run two files to write, so the empty listing below
  // covers both.
  args.insert(args.end(), {"-o", dir.File("font"), "--preview", dir.File("sheet.png")});
  const DumpResult run = DumpInProcess(args);
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, std::string("tarnby-dump: ") + GetParam().Message + "\n");
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

// Each case passes one limit: 630 glyphs against 512, U+10300 against U+FFFF, and 73767 bitmap
// bytes against 65536. The second set has just two characters, so their number cannot be the
// cause.
INSTANTIATE_TEST_SUITE_P(
    Run, SetRefusal,
    testing::Values(
        RefusalCase{"Psf1PastFiveHundredAndTwelveGlyphs",
                    {"-f", "DejaVu Sans Mono", "-s", "8", "--cell", "tight", "--format", "psf1", "--chars", Many},
                    "cannot write the psf1 font: PSF1 holds at most 512 glyphs, and the set has 630 characters; use "
                    "--format psf, or for a cell wider than 8 pixels, --cell tight"},
        RefusalCase{"GfxPastSixteenBitCharacters",
                    {"-f", "DejaVu Sans", "-s", "8", "--format", "gfx", "--chars", "U+0041,U+10300"},
                    "cannot write the gfx font: the GFX font does not fit its fields: its characters run to U+10300, "
                    "past the U+FFFF that the 16-bit first and last hold; choose fewer codes with --codes or "
                    "characters with --chars, or a smaller size"},
        RefusalCase{"GfxBitmapPastSixteenBitOffsets",
                    {"-f", "DejaVu Sans Mono", "-s", "38", "--format", "gfx", "--chars", Many},
                    "cannot write the gfx font: the GFX font does not fit its fields: its bitmap takes 73767 bytes, "
                    "more than the 65536 that 16-bit offsets reach; choose fewer codes with --codes or characters "
                    "with --chars, or a smaller size"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.Name); });

}  // namespace
