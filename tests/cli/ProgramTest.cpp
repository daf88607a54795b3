// SPDX-License-Identifier: MIT
#include "Bdf.h"
#include "Capture.h"
#include "FontCatalog.h"
#include "FontFile.h"
#include "FontImage.h"
#include "GfxFont.h"
#include "Glyphs.h"
#include "Layout.h"
#include "OutputFormats.h"

#include "FileBytes.h"
#include "PngImage.h"
#include "Psf.h"
#include "Subprocess.h"
#include "TempDir.h"
#include "TestFonts.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// tarnby-dump run as a program, against the core called in-process.

namespace {

const std::string Dump = TARNBY_DUMP_PROGRAM;

// Runs the program to its end and hands back its exit status with what it wrote to standard output
// and standard error.
ProgramRun RunDump(const std::vector<std::string>& args) { return RunProgram(Dump, args); }

// The glyphs the core captures for a font, or an empty image if it fails.
FontImage CoreImage(const TFont& font) {
  // Captures in this process, then sends the glyphs through the font file's encoder and decoder,
  // so the image returned is what a reader of the written file would get.
  FontImage image;
  const CaptureOutcome outcome = CaptureGlyphs(font);
  EXPECT_EQ(outcome.Status, CaptureStatus::Captured);
  // The status is checked with EXPECT and a plain return because an ASSERT macro returns void and
  // cannot be used in a function with a result. The caller sees the failure as an image without a
  // cell size.
  if (outcome.Status != CaptureStatus::Captured) return image;
  // SnapshotGlyphs takes what the last CaptureGlyphs left in the shared glyph table, so no other
  // capture may come between the two. The encoded file does not carry its cell, hence the decoder
  // is given the size from the outcome.
  const std::vector<std::uint8_t> file = EncodeFontFile(SnapshotGlyphs());
  EXPECT_EQ(DecodeFontFile(file.data(), file.size(), outcome.CellWidth, outcome.CellHeight, image).Status,
            ReadStatus::Read);
  return image;
}

std::vector<std::uint8_t> CoreFontFile(const TFont& font) {
  const CaptureOutcome outcome = CaptureGlyphs(font);
  EXPECT_EQ(outcome.Status, CaptureStatus::Captured);
  return EncodeFontFile(SnapshotGlyphs());
}

// Expected holds the font rather than finished bytes, so the in-process capture runs inside the
// test and not while the cases are being registered.
struct SameBytesCase {
  const char* Name;
  std::vector<std::string> Args;
  TFont Expected;
  bool ToStandardOutput = false;
};

void PrintTo(const SameBytesCase& c, std::ostream* os) { *os << c.Name; }

class FontFileBytes : public testing::TestWithParam<SameBytesCase> {};

TEST_P(FontFileBytes, EqualWhatTheCoreWriterGivesForTheSameFont) {
  const SameBytesCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> args = c.Args;
  // Without -o the font file itself goes to standard output, so for those cases the arguments stay
  // as they are and run.Out is compared.
  if (!c.ToStandardOutput) {
    args.push_back("-o");
    args.push_back(dir.File("font.bin"));
  }
  const ProgramRun run = RunDump(args);
  ASSERT_EQ(run.Status, 0) << run.Err;
  // A good run is silent on standard error, which also keeps the piped font free of stray
  // messages.
  EXPECT_EQ(run.Err, "");
  const std::string written = c.ToStandardOutput ? run.Out : ReadWholeFile(dir.File("font.bin"));
  const std::vector<std::uint8_t> expected = CoreFontFile(c.Expected);
  // Rules out two empty results passing as equal.
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(SameBytes(expected, BytesOf(written)));
}

// The first three cases must give the same bytes, as they reach the default font by leaving out
// the options, by writing to standard output and by spelling out the face and size. The others
// cover styles, a script, a bitmap face and both ways of writing an option's value, "-f X" and
// "--font=X".
INSTANTIATE_TEST_SUITE_P(
    Program, FontFileBytes,
    testing::Values(
        SameBytesCase{"DefaultFont", {}, TFont{}},
        SameBytesCase{"DefaultFontOnStandardOutput", {}, TFont{}, true},
        SameBytesCase{"DefaultFontNamed", {"-f", "MS Sans Serif", "-s", "8"}, TFont{}},
        SameBytesCase{"BoldUnderline", {"-f", "DejaVu Sans", "-s", "12", "--bold", "--underline"},
                      MakeFontInPoints("DejaVu Sans", 12, {fsBold, fsUnderline})},
        SameBytesCase{"ItalicStrikeOut", {"--font=Liberation Serif", "--size=10", "--italic", "--strikeout"},
                      MakeFontInPoints("Liberation Serif", 10, {fsItalic, fsStrikeOut})},
        SameBytesCase{"CyrillicScript", {"-f", "DejaVu Sans Mono", "-s", "10", "--script", "cyrillic"},
                      MakeFontInPoints("DejaVu Sans Mono", 10, {}, RUSSIAN_CHARSET)},
        SameBytesCase{"TerminusStrike", {"-f", "Terminus", "-s", "12"}, MakeFontInPoints("Terminus", 12)},
        // The bold face's file, named without --bold, is drawn as it is: neither
        // the family's regular face nor emboldened again.
        SameBytesCase{"FontFileByPath", {"-f", DejaVuSansBoldFile, "-s", "10"},
                      MakeFontInPoints("DejaVu Sans", 10, {fsBold})}),
    [](const testing::TestParamInfo<SameBytesCase>& info) { return std::string(info.param.Name); });

struct StatusCase {
  const char* Name;
  std::vector<std::string> Args;  // "@" stands for a fresh directory, "%program" for tarnby-dump
  // In the cases below, 2 goes with a request that cannot be accepted as given, such as an unknown
  // option, script or face, and 1 with a run that fails on a font, a file or a write.
  int Status;
  const char* Message;             // part of the one line on standard error
  // When set, the program's standard output is connected to this file instead of being collected.
  const char* StandardOutputFile = nullptr;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.Name; }

class ExitStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatus, GoesWithOneLineOnStandardErrorAndNoFileLeft) {
  const StatusCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> args;
  // The argument is copied because the placeholders are replaced in place. Dropping just the "@"
  // keeps the slash, so "@/f.bin" becomes the directory's path followed by "/f.bin".
  for (std::string arg : c.Args) {
    if (arg.starts_with("@")) arg = dir.Path().string() + arg.substr(1);
    if (arg == "%program") arg = Dump;
    args.push_back(arg);
  }
  const ProgramRun run = c.StandardOutputFile != nullptr
                             ? RunProgram(Dump, args, StandardOutput::File, c.StandardOutputFile)
                             : RunDump(args);
  EXPECT_EQ(run.Status, c.Status);
  EXPECT_TRUE(run.Err.starts_with("tarnby-dump: ")) << run.Err;
  EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  // One newline in the whole text, together with the text ending in one, means exactly one line.
  EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
  EXPECT_TRUE(run.Err.ends_with("\n"));
  EXPECT_EQ(run.Out, "");
  // Nothing may be left in the directory, not even a partial or temporary file, and that includes
  // the case that asks for both a font and a preview.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

// Size 48 gets past the option check and fails later, with status 1, because the cell is too
// large; 49 is refused as an option, with status 2. /dev/full opens normally but fails on writing
// for lack of space, which tests the write path apart from the open. "%program" serves as a file
// that exists and can be read but is not a font.
INSTANTIATE_TEST_SUITE_P(
    Program, ExitStatus,
    testing::Values(
        StatusCase{"UnknownOption", {"--bogus"}, 2, "unknown option '--bogus'"},
        StatusCase{"SizeOutOfRange", {"-s", "49", "-o", "@/f.bin"}, 2, "size '49' is not a whole number"},
        StatusCase{"UnknownScript", {"--script", "klingon", "-o", "@/f.bin"}, 2, "unknown script 'klingon'"},
        StatusCase{"FaceNotInstalled", {"-f", "DejaVu Sanz", "-o", "@/f.bin"}, 2,
                   "font 'DejaVu Sanz' is not installed; closest: DejaVu Sans"},
        StatusCase{"BadCell", {"--view", "@/f.bin", "--cell", "12x16", "--show"}, 2, "bad cell '12x16'"},
        StatusCase{"TooTall", {"-f", "DejaVu Sans Mono", "-s", "48", "-o", "@/f.bin", "--preview", "@/p.png"}, 1,
                   "the font is too tall to dump: its cell 64x80 is taller than 72 pixels"},
        StatusCase{"TooTallAndTooWide", {"-f", "DejaVu Sans", "-s", "48", "-o", "@/f.bin"}, 1,
                   "the font is too tall and too wide to dump: its cell 88x80 is taller and wider than 72 pixels"},
        StatusCase{"TooWide", {"-f", "DejaVu Sans", "-s", "44", "-o", "@/f.bin", "--format", "c"}, 1,
                   "the font is too wide to dump"},
        StatusCase{"FullDevice", {"-o", "/dev/full"}, 1, "cannot write '/dev/full'"},
        StatusCase{"FullDeviceForPreview", {"--preview", "/dev/full"}, 1, "cannot write '/dev/full'"},
        StatusCase{"FullStandardOutput", {"-o", "-"}, 1, "cannot write standard output", "/dev/full"},
        StatusCase{"MissingDirectory", {"-o", "@/missing/f.bin"}, 1, "/missing/f.bin' for writing"},
        StatusCase{"MissingFontFile", {"-f", "@/none.ttf", "-o", "@/f.bin"}, 1, "cannot open font file"},
        StatusCase{"FontFileNotAFont", {"-f", "%program", "-o", "@/f.bin"}, 1, "cannot use font file"},
        StatusCase{"ViewMissingFile", {"--view", "@/none.bin", "--cell", "8x16", "--show"}, 1, "cannot open '"},
        StatusCase{"Psf1OfAWideCell", {"-f", "DejaVu Sans Mono", "-s", "10", "--format", "psf1", "-o", "@/f.psf"}, 1,
                   "cannot write the psf1 font: PSF1 holds glyphs 8 pixels wide only, and the cell is 16x16; use "
                   "--format psf, or for a cell wider than 8 pixels, --cell tight"},
        StatusCase{"MultiByteEncoding", {"--encoding", "UTF-8", "-o", "@/f.bin"}, 2,
                   "encoding 'UTF-8' cannot be used: it is not a single-byte character set"}),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.Name); });

// A capture that fails stops the run before any output is prepared; runs that
// fail at a write are in HostileRunTest.
TEST(FailedCapture, KeepsExistingOutputFilesAsTheyWere) {
  TempDir dir;
  for (const char* name : {"font.bin", "font.c", "sheet.png"}) {
    // The temporary stream is destroyed at the end of the statement, so the text is flushed and
    // the file closed before the program is started.
    std::ofstream(dir.File(name)) << "old " << name;
  }
  for (const char* format : {"bin", "c"}) {
    // Converting one side to std::string compares the text; two const char pointers would be
    // compared by address.
    const std::string output = dir.File(std::string("font.") + (format == std::string("c") ? "c" : "bin"));
    // At 48 points this face needs a cell of 88x80, over the limit of 72, so the capture fails.
    // The font and the preview are both requested to show that neither existing file is touched.
    const ProgramRun run = RunDump({"-f", "DejaVu Sans", "-s", "48", "--format", format, "-o", output,
                                    "--preview", dir.File("sheet.png")});
    EXPECT_EQ(run.Status, 1) << run.Err;
  }
  EXPECT_EQ(ReadWholeFile(dir.File("font.bin")), "old font.bin");
  EXPECT_EQ(ReadWholeFile(dir.File("font.c")), "old font.c");
  EXPECT_EQ(ReadWholeFile(dir.File("sheet.png")), "old sheet.png");
  // The listing also shows that no temporary file was left beside the three old ones.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"font.bin", "font.c", "sheet.png"}));
}

TEST(CSourceOutput, CompilesWithTheSystemCompilerAndHoldsTheBinaryFile) {
  TempDir dir;
  const std::vector<std::string> font = {"-f", "DejaVu Sans Mono", "-s", "6", "--script", "oem"};
  std::vector<std::string> args = font;
  // The binary dump of the same font is the reference that the compiled C source has to reproduce.
  args.insert(args.end(), {"-o", dir.File("font.bin")});
  ASSERT_EQ(RunDump(args).Status, 0);
  args = font;
  args.insert(args.end(), {"--format", "c", "-o", dir.File("font.c")});
  const ProgramRun source = RunDump(args);
  ASSERT_EQ(source.Status, 0) << source.Err;

  const std::string text = ReadWholeFile(dir.File("font.c"));
  const std::string declaration = "const unsigned char ";
  // The array's name is cut out from between the declaration and "[] PROGMEM", since main.c has to
  // refer to it. It is put together from the face, size, script and cell, in lower case with
  // underscores.
  const std::size_t start = text.find(declaration);
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = text.find("[] PROGMEM = {\n", start);
  ASSERT_NE(end, std::string::npos);
  const std::string name = text.substr(start + declaration.size(), end - start - declaration.size());
  EXPECT_EQ(name, "dejavu_sans_mono_6pt_oem_8x16");

  // font.c is included rather than linked, so the array's type is complete and sizeof gives its
  // full length. main.c defines no PROGMEM, so the generated source has to compile on an ordinary
  // host by itself. The program returns 0 only if fwrite wrote the whole array.
  std::ofstream(dir.File("main.c")) << "#include <stdio.h>\n#include \"font.c\"\n"
                                    << "int main(void) {\n"
                                    << "  return fwrite(" << name << ", 1, sizeof " << name << ", stdout) == sizeof "
                                    << name << " ? 0 : 1;\n}\n";
  // With -Werror each warning from strict C99 fails the compilation, and ASSERT then prints what
  // the compiler said.
  const ProgramRun compiled = RunProgram(TARNBY_C_COMPILER, {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror",
                                                             "-o", dir.File("dump"), dir.File("main.c")});
  ASSERT_EQ(compiled.Status, 0) << compiled.Out << compiled.Err;
  const ProgramRun dumped = RunProgram(dir.File("dump"), {});
  ASSERT_EQ(dumped.Status, 0);
  // The text is compared through the compiler: the bytes the array holds once built must equal the
  // binary file.
  EXPECT_TRUE(SameBytes(BytesOf(ReadWholeFile(dir.File("font.bin"))), BytesOf(dumped.Out)));
}

TEST(PreviewOutput, DecodesToTheSheetSizeWithTheTablesInk) {
  const TFont font = MakeFontInPoints("DejaVu Sans", 10, {fsBold});
  const FontImage table = CoreImage(font);
  // CoreImage returns an empty image after a failed capture. With a cell of 0 the loops below
  // would have nothing to compare, so the test stops here.
  ASSERT_GT(table.CellWidth, 0);
  TempDir dir;
  const int scale = 2;
  const ProgramRun run = RunDump({"-f", "DejaVu Sans", "-s", "10", "--bold", "--preview", dir.File("p.png"),
                                  "--scale", std::to_string(scale)});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string png = ReadWholeFile(dir.File("p.png"));
  PngImage sheet;
  ASSERT_EQ(DecodePng(png.data(), png.size(), sheet), "");

  const int cellW = table.CellWidth * scale + 1;
  const int cellH = table.CellHeight * scale + 1;
  ASSERT_EQ(sheet.Width, 16 * cellW + 1);
  ASSERT_EQ(sheet.Height, 16 * cellH + 1);
  int inkPixels = 0;
  int mismatches = 0;
  for (int code = 0; code < 256; ++code) {
    for (int y = 0; y < table.CellHeight * scale; ++y) {
      for (int x = 0; x < table.CellWidth * scale; ++x) {
        // The added 1 steps over the grid line at the left and top of the cell, so x and y run
        // over glyph pixels alone.
        const auto rgb = sheet.At((code % 16) * cellW + 1 + x, (code / 16) * cellH + 1 + y);
        // Black counts as ink and every other colour as background, which keeps this test apart
        // from the exact background colours.
        const bool sheetInk = rgb == std::array<std::uint8_t, 3>{0, 0, 0};
        // Dividing by the scale maps a block of 2 x 2 sheet pixels to one glyph pixel: x = 4 and x
        // = 5 both belong to column 2.
        const bool tableInk = table.Glyph(code)[(y / scale) * table.CellWidth + x / scale] != 0;
        inkPixels += tableInk ? 1 : 0;
        // The counter rises only when the two differ, because && does not evaluate its right side
        // otherwise. Only the first five differences are reported.
        if (sheetInk != tableInk && ++mismatches <= 5) {
          ADD_FAILURE() << "code " << code << " pixel (" << x / scale << ", " << y / scale << ")";
        }
      }
    }
  }
  // Guards against a blank table agreeing with a blank sheet.
  EXPECT_GT(inkPixels, 0);
}

TEST(ReadBack, ViewOfAWrittenFileShowsWhatShowShowed) {
  // The core's capture is needed here just for the cell size, which the second run must be told.
  const FontImage table = CoreImage(MakeFontInPoints("Terminus", 12));
  TempDir dir;
  const ProgramRun shown = RunDump({"-f", "Terminus", "-s", "12", "-o", dir.File("f.bin"), "--show",
                                    "--preview", dir.File("shown.png")});
  ASSERT_EQ(shown.Status, 0) << shown.Err;
  EXPECT_NE(shown.Out.find("0x41 'A'\n"), std::string::npos);
  EXPECT_NE(shown.Out.find('#'), std::string::npos);

  // The written file holds glyph bits without their dimensions, so --view depends on --cell to cut
  // them up correctly.
  const std::string cell = std::to_string(table.CellWidth) + "x" + std::to_string(table.CellHeight);
  const ProgramRun viewed =
      RunDump({"--view", dir.File("f.bin"), "--cell", cell, "--show", "--preview", dir.File("viewed.png")});
  ASSERT_EQ(viewed.Status, 0) << viewed.Err;
  EXPECT_EQ(viewed.Out, shown.Out);
  // The previews are compared as whole files, so a PNG must not vary with the run, its own name or
  // whether the glyphs came from a capture or from a file.
  EXPECT_EQ(ReadWholeFile(dir.File("viewed.png")), ReadWholeFile(dir.File("shown.png")));
}

TEST(ReadBack, CodesLimitWhatIsShown) {
  const ProgramRun run = RunDump({"--show", "--codes", "0x41-0x42"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Position 0 means that the label for 0x41 opens the output, with no heading or earlier code
  // before it.
  EXPECT_EQ(run.Out.find("0x41 'A'\n"), 0u);
  EXPECT_NE(run.Out.find("0x42 'B'\n"), std::string::npos);
  EXPECT_EQ(run.Out.find("0x43"), std::string::npos);
  // A code takes one label line, 16 rows of the default font's 16x16 cell and one blank line; two
  // codes make 36 lines.
  EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 2 * (1 + 16 + 1));
}

struct WrongSizeCase {
  const char* Name;
  std::size_t FileSize;
  const char* Cell;
  // The part that follows the quoted file name. The test builds the rest of the line and compares
  // the whole of it.
  const char* Message;
};

void PrintTo(const WrongSizeCase& c, std::ostream* os) { *os << c.Name; }

class WrongSize : public testing::TestWithParam<WrongSizeCase> {};

TEST_P(WrongSize, FileIsRefusedWithWhatIsWrong) {
  TempDir dir;
  // The parentheses matter: std::string(n, c) makes n copies, while braces would choose the list
  // of characters. The filler's value plays no part, as the file is refused for its size.
  std::ofstream(dir.File("f.bin"), std::ios::binary) << std::string(GetParam().FileSize, '\x55');
  const ProgramRun run = RunDump({"--view", dir.File("f.bin"), "--cell", GetParam().Cell, "--show"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "tarnby-dump: '" + dir.File("f.bin") + "' " + GetParam().Message + "\n");
}

// 256 glyphs of one bit per pixel take 256 / 8 * W * C = 32 x W x C bytes. For 8192 bytes W x C
// must be 256, and the cells suggested have widths that are multiples of 8. At two bits per pixel
// an 8x16 cell needs 32 * 128 * 2 = 8192 as well, hence the extra hint. 8000 / 32 = 250 is not a
// multiple of 8, so nothing fits.
INSTANTIATE_TEST_SUITE_P(
    Program, WrongSize,
    testing::Values(
        WrongSizeCase{"ShortFile", 8000, "16x16",
                      "holds 8000 bytes, but a 16x16 cell needs 8192 (32 x W x C); no cell up to 72x72 fits"},
        WrongSizeCase{"OtherCell", 8192, "8x16",
                      "holds 8192 bytes, but a 8x16 cell needs 4096 (32 x W x C); cells that fit: 8x32, 16x16, "
                      "32x8, 64x4; at --bpp 2 in layout rows the 8x16 cell fits"},
        WrongSizeCase{"EmptyFile", 0, "8x8", "holds 0 bytes, but a 8x8 cell needs 2048 (32 x W x C); no cell up to "
                                             "72x72 fits"}),
    [](const testing::TestParamInfo<WrongSizeCase>& info) { return std::string(info.param.Name); });

TEST(Info, NamesTheResolvedFaceAndTheCellOfTheDump) {
  const ProgramRun run = RunDump({"--info"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // The face is resolved in this process too, so the expected path follows the fonts of the
  // machine instead of being written down here.
  const ResolvedFace face = FontCatalog::Resolve(TFont{});
  EXPECT_NE(run.Out.find("face file:  " + face.File + "\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("style:      regular\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("size:       8 pt\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("pixel size: 11\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("cell:       16x16\n"), std::string::npos) << run.Out;
  // Agrees with the cell in the line before: 32 * 16 * 16 = 8192.
  EXPECT_NE(run.Out.find("file size:  8192 bytes\n"), std::string::npos) << run.Out;
}

// Every format's --info gives the size of the file it writes, and the same
// run without -o tells the same.
TEST(Info, FileSizeIsThatOfTheFileWrittenInEveryFormat) {
  // The list comes from the program's own table of formats, so a format added there is tested
  // without a change here. The font chosen must therefore suit the most limited of them, PSF1,
  // which takes glyphs 8 pixels wide.
  for (const FormatSpec& format : OutputFormats()) {
    TempDir dir;
    const std::vector<std::string> font = {"-f", "Terminus", "-s", "6", "--format", std::string(format.Name), "--info"};
    std::vector<std::string> args = font;
    args.insert(args.end(), {"-o", dir.File("font")});
    const ProgramRun written = RunDump(args);
    ASSERT_EQ(written.Status, 0) << format.Name << ": " << written.Err;
    const std::string size = "file size:  " + std::to_string(ReadWholeFile(dir.File("font")).size()) + " bytes\n";
    EXPECT_NE(written.Out.find(size), std::string::npos) << format.Name << "\n" << written.Out;
    const ProgramRun told = RunDump(font);
    ASSERT_EQ(told.Status, 0) << format.Name << ": " << told.Err;
    // The whole text has to match, so --info must not mention the output file or depend on one
    // being written.
    EXPECT_EQ(told.Out, written.Out) << format.Name;
  }
}

// iconv ignores punctuation and control characters in a character set's
// name, so it takes one with an escape in it; --info prints it escaped.
TEST(Info, CodePageNameIsEscapedAsTheFaceNamesAre) {
  // The empty list is the default format; the other two also put the encoding's name through a
  // container's writer.
  for (const std::vector<std::string>& format : {std::vector<std::string>{}, {"--format", "bdf"}, {"--format", "psf"}}) {
    // The literal is split after \x1b, as the digits 66 would otherwise be read as part of the hex
    // escape.
    std::vector<std::string> args = {"--encoding", "CP8\x1b" "66", "--info"};
    args.insert(args.end(), format.begin(), format.end());
    const ProgramRun run = RunDump(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("code page:  'CP8'$'\\033''66'\n"), std::string::npos) << run.Out;
    // Looks for the raw escape byte in the whole output, so a second place that prints the name
    // unescaped would fail too.
    EXPECT_EQ(run.Out.find('\x1b'), std::string::npos) << run.Out;
  }
}

TEST(ListFonts, PrintsTheCataloguesFamiliesOneALine) {
  const ProgramRun run = RunDump({"--list-fonts"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::string expected;
  // The expected text keeps the catalogue's order, so the program must print the families in that
  // same order.
  for (const FontFamilyInfo& family : FontCatalog::Families()) expected += family.Family + "\n";
  EXPECT_EQ(run.Out, expected);
  // An empty catalogue would match an empty output; this check needs a real family to be there.
  EXPECT_NE(run.Out.find("Terminus\n"), std::string::npos);
}

TEST(HelpAndVersion, VersionNamesThePackageItsCopyrightAndLicence) {
  const ProgramRun version = RunDump({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Err, "");
  EXPECT_EQ(version.Out, std::string("tarnby-dump (Tarnby) ") + TarnbyVersion + "\n" + TarnbyCopyright +
                             "\n"
                             "License MIT: <https://opensource.org/licenses/MIT>.\n"
                             "This is free software: you are free to change and redistribute it.\n"
                             "There is NO WARRANTY, to the extent permitted by law.\n");
}

TEST(HelpAndVersion, HelpFitsSeventyNineColumnsAndEndsWithWhereToReportBugs) {
  const ProgramRun help = RunDump({"-h"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Err, "");
  EXPECT_TRUE(help.Out.starts_with("Usage: tarnby-dump [OPTION]...\n")) << help.Out;
  std::size_t start = 0;
  for (int line = 1; start < help.Out.size(); ++line) {
    const std::size_t end = help.Out.find('\n', start);
    // Stopping here is what ends the loop on a last line without a newline: end would be npos, end
    // + 1 would wrap to 0 and the scan would start over.
    ASSERT_NE(end, std::string::npos) << "the text ends with a newline";
    // The length is counted in bytes, which equals columns as long as the help text is plain
    // ASCII.
    EXPECT_LE(end - start, 79u) << "line " << line << ": " << help.Out.substr(start, end - start);
    start = end + 1;
  }
  EXPECT_TRUE(help.Out.ends_with(std::string("\nReport bugs to: <") + TarnbyBugReports + ">\nTarnby home page: <" +
                                 TarnbyHomepage + ">\n"))
      << help.Out;
}

TEST(HelpAndVersion, HelpNamesEveryFormatAndLayout) {
  const ProgramRun help = RunDump({"--help"});
  ASSERT_EQ(help.Status, 0);
  // Two spaces before the name and one after it match a whole entry, so "psf1" in the list does
  // not pass for "psf".
  for (const FormatSpec& format : OutputFormats())
    EXPECT_NE(help.Out.find("  " + std::string(format.Name) + " "), std::string::npos) << format.Name;
  for (const LayoutSpec& layout : Layouts())
    EXPECT_NE(help.Out.find("  " + std::string(layout.Name) + " "), std::string::npos) << layout.Name;
}

}  // namespace

namespace {

// Ties a command line to the same request made to the core. Font, Rule, Encoding and Write have to
// say what Args say, or the comparison fails for a reason that is not the program's.
struct ContainerCase {
  const char* Name;
  std::vector<std::string> Args;
  TFont Font;
  CellRule Rule;
  const char* Encoding;  // iconv name given with --encoding, or null
  // The name passed on to DescribeFace: the script's name, such as "western", when no encoding is
  // given, otherwise the iconv name as in Args.
  std::string EncodingName;
  // The core's writer for the same capture.
  std::function<ContainerOutcome(const FontImage&, const FaceDescription&)> Write;
};

void PrintTo(const ContainerCase& c, std::ostream* os) { *os << c.Name; }

class ContainerFile : public testing::TestWithParam<ContainerCase> {};

TEST_P(ContainerFile, EqualsWhatTheCoreWriterGivesAndInfoTellsWhatItHolds) {
  const ContainerCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> args = c.Args;
  args.insert(args.end(), {"-o", dir.File("font")});
  const ProgramRun run = RunDump(args);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");

  std::string reason;
  // An empty optional means the font's charset decides the code page, both for the capture and for
  // the face's description below.
  const std::optional<CodePage> encoding =
      c.Encoding != nullptr ? CodePage::Named(c.Encoding, reason) : std::optional<CodePage>();
  const CaptureOutcome outcome = encoding ? CaptureGlyphs(c.Font, *encoding, c.Rule) : CaptureGlyphs(c.Font, c.Rule);
  ASSERT_EQ(outcome.Status, CaptureStatus::Captured);
  // The snapshot must be taken before ClearGlyphs empties the shared table. After that the writer
  // has just the image and the face's description to work from.
  const FontImage image = SnapshotGlyphs();
  ClearGlyphs();
  const ContainerOutcome expected =
      c.Write(image, DescribeFace(outcome.Face, c.Font.Size(), encoding ? *encoding : CodePage(c.Font.Charset),
                                  c.EncodingName));
  // A writer that refuses the font gives its reason here, before its bytes are compared.
  ASSERT_TRUE(expected.Ok()) << expected.Error;
  EXPECT_TRUE(SameBytes(expected.Bytes, BytesOf(ReadWholeFile(dir.File("font")))));

  // Cuts the arguments back to the case's own, dropping -o and its file, so that the second run
  // only reports.
  args.resize(c.Args.size());
  args.push_back("--info");
  const ProgramRun info = RunDump(args);
  ASSERT_EQ(info.Status, 0) << info.Err;
  // Only the labels are looked for; the values are not compared, apart from the file size that
  // follows.
  for (const auto& [label, value] : expected.Info)
    EXPECT_NE(info.Out.find(label + ":"), std::string::npos) << label << "\n" << info.Out;
  EXPECT_NE(info.Out.find("file size:  " + std::to_string(expected.Bytes.size()) + " bytes\n"), std::string::npos)
      << info.Out;
  // The --info run must not have added a file beside the font from the first run.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"font"});
}

// Cases without --cell use CellRule::AtLeastEm, and those with "--cell tight" use Tight. For gfx
// the name and the code range are part of the output: the lambdas repeat --name and --codes, and
// without --codes the range is 0 to 255. The PSF1 cases need a cell 8 pixels wide, which Terminus
// gives at 6 points, or at 12 with a tight cell.
INSTANTIATE_TEST_SUITE_P(
    Program, ContainerFile,
    testing::Values(
        ContainerCase{"Bdf", {"-f", "DejaVu Sans Mono", "-s", "10", "--format", "bdf"},
                      MakeFontInPoints("DejaVu Sans Mono", 10), CellRule::AtLeastEm, nullptr, "western",
                      [](const FontImage& i, const FaceDescription& f) { return EncodeBdf(i, f); }},
        ContainerCase{"BdfBoldItalicCyrillic",
                      {"-f", "Liberation Serif", "-s", "12", "--bold", "--italic", "--script", "cyrillic", "--format", "bdf"},
                      MakeFontInPoints("Liberation Serif", 12, {fsBold, fsItalic}, RUSSIAN_CHARSET), CellRule::AtLeastEm,
                      nullptr, "cyrillic",
                      [](const FontImage& i, const FaceDescription& f) { return EncodeBdf(i, f); }},
        ContainerCase{"Psf2ThroughKoi8r", {"-f", "DejaVu Sans Mono", "-s", "10", "--encoding", "KOI8-R", "--format", "psf"},
                      MakeFontInPoints("DejaVu Sans Mono", 10), CellRule::AtLeastEm, "KOI8-R", "KOI8-R",
                      [](const FontImage& i, const FaceDescription& f) { return EncodePsf(i, f, PsfVersion::Psf2); }},
        ContainerCase{"Psf1ThroughCp866", {"-f", "Terminus", "-s", "6", "--encoding", "CP866", "--format", "psf1"},
                      MakeFontInPoints("Terminus", 6), CellRule::AtLeastEm, "CP866", "CP866",
                      [](const FontImage& i, const FaceDescription& f) { return EncodePsf(i, f, PsfVersion::Psf1); }},
        ContainerCase{"Psf1OfATightCell", {"-f", "Terminus", "-s", "12", "--cell", "tight", "--format", "psf1"},
                      MakeFontInPoints("Terminus", 12), CellRule::Tight, nullptr, "western",
                      [](const FontImage& i, const FaceDescription& f) { return EncodePsf(i, f, PsfVersion::Psf1); }},
        ContainerCase{"BdfOfATightCell", {"-f", "DejaVu Sans", "-s", "10", "--cell", "tight", "--format", "bdf"},
                      MakeFontInPoints("DejaVu Sans", 10), CellRule::Tight, nullptr, "western",
                      [](const FontImage& i, const FaceDescription& f) { return EncodeBdf(i, f); }},
        ContainerCase{"GfxOfATightCell",
                      {"-f", "Liberation Serif", "-s", "12", "--italic", "--cell", "tight", "--format", "gfx", "--name",
                       "Tight"},
                      MakeFontInPoints("Liberation Serif", 12, {fsItalic}), CellRule::Tight, nullptr, "western",
                      [](const FontImage& i, const FaceDescription& f) { return EncodeGfx(i, f, "Tight", {0, 255}); }},
        ContainerCase{"GfxOfARange",
                      {"-f", "Liberation Serif", "-s", "14", "--format", "gfx", "--name", "Serif14", "--codes", "0x20-0x7E"},
                      MakeFontInPoints("Liberation Serif", 14), CellRule::AtLeastEm, nullptr, "western",
                      [](const FontImage& i, const FaceDescription& f) { return EncodeGfx(i, f, "Serif14", {0x20, 0x7E}); }}),
    [](const testing::TestParamInfo<ContainerCase>& info) { return std::string(info.param.Name); });

TEST(Encoding, AScriptsOwnCodePageNamedToIconvDrawsTheSameFile) {
  TempDir dir;
  ASSERT_EQ(RunDump({"-f", "DejaVu Sans", "-s", "10", "--script", "cyrillic", "-o", dir.File("a")}).Status, 0);
  ASSERT_EQ(RunDump({"-f", "DejaVu Sans", "-s", "10", "--encoding", "CP1251", "-o", dir.File("b")}).Status, 0);
  ASSERT_EQ(RunDump({"-f", "DejaVu Sans", "-s", "10", "--encoding", "KOI8-R", "-o", dir.File("c")}).Status, 0);
  // Windows-1251 is the Cyrillic script's code page, so reaching it through iconv must put the
  // same glyph at the same code.
  EXPECT_EQ(ReadWholeFile(dir.File("a")), ReadWholeFile(dir.File("b")));
  // KOI8-R places the Cyrillic letters at other codes. Without this check an --encoding that had
  // no effect could go unnoticed.
  EXPECT_NE(ReadWholeFile(dir.File("a")), ReadWholeFile(dir.File("c")));
  // Code 0xC1 tells the two pages apart: it is the small a, U+0430, in KOI8-R and the capital Be,
  // U+0411, in Windows-1251. The expected label spells the letter as its UTF-8 bytes, D0 B0.
  const ProgramRun shown = RunDump({"-f", "DejaVu Sans", "-s", "10", "--encoding", "KOI8-R", "--show", "--codes", "0xC1"});
  EXPECT_TRUE(shown.Out.starts_with("0xC1 '\xD0\xB0'\n")) << shown.Out;  // KOI8-R's small a
}

}  // namespace

namespace {

// DejaVu Sans Mono at 32 points makes a PSF2 of 86774 bytes in a 48 x 56
// cell, which kbd's setfont refuses: written all the same, with a warning on
// standard error once it is there, and in --info.
TEST(ConsoleFontWarning, IsSaidOnStandardErrorAndInInfoAndTheFileIsWritten) {
  const TempDir dir;
  const std::vector<std::string> font = {"-f", "DejaVu Sans Mono", "-s", "32", "--format", "psf"};
  std::vector<std::string> args = font;
  args.insert(args.end(), {"-o", dir.File("big.psf")});
  const ProgramRun written = RunDump(args);
  ASSERT_EQ(written.Status, 0) << written.Err;
  // A row of 48 pixels takes 6 bytes, so a glyph takes 6 * 56 = 336 and 256 of them 86016; the
  // other 758 bytes are not glyph data.
  EXPECT_EQ(ReadWholeFile(dir.File("big.psf")).size(), 86774u);
  // Compares standard error as a whole, which fixes the order, size before cell, and rules out a
  // third message. The status is still 0: a warning does not make the run fail.
  EXPECT_EQ(written.Err,
            "tarnby-dump: warning: the PSF2 font takes 86774 bytes, more than the 65536 that setfont reads of a font "
            "file: the console will not load it as too big\n"
            "tarnby-dump: warning: the PSF2 font's cell 48x56 is larger than the 32x32 that setfont loads: the "
            "console will not take its glyphs\n");

  args = font;
  args.push_back("--info");
  const ProgramRun info = RunDump(args);
  ASSERT_EQ(info.Status, 0) << info.Err;
  // With --info the warnings are part of the report on standard output, so they are not said a
  // second time on standard error.
  EXPECT_EQ(info.Err, "");
  // The newline in front makes sure that the warning starts a line of its own, like the report's
  // other labels.
  EXPECT_NE(info.Out.find("\nwarning:    the PSF2 font takes 86774 bytes, more than the 65536"), std::string::npos)
      << info.Out;
  EXPECT_NE(info.Out.find("\nwarning:    the PSF2 font's cell 48x56"), std::string::npos) << info.Out;

  // The counterpart: a small font within both limits must be written without a word on standard
  // error.
  args = {"-f", "Terminus", "-s", "12", "--format", "psf", "-o", dir.File("small.psf")};
  const ProgramRun small = RunDump(args);
  ASSERT_EQ(small.Status, 0) << small.Err;
  EXPECT_EQ(small.Err, "");
}

}  // namespace
