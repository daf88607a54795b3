// SPDX-License-Identifier: MIT
// The C array and the GFX header in firmware: an ATmega328P program built with
// avr-gcc and avr-libc reads both from flash and prints every glyph over its
// UART while simavr runs it, and the printed pixels are the capture's; the
// same sources compile without a word under SDCC for the 8051, Z80 and STM8.
#include "ContainerFonts.h"
#include "CodePage.h"
#include "FileBytes.h"
#include "Subprocess.h"
#include "TempDir.h"
#include "Tools.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Each case has tarnby-dump write one font twice, as a C array and as a GFX header, and puts both
// sources through cross compilers. One test captures the same face in this process as the expected
// image, builds a firmware program with the cell's measures passed as macros, runs it in simavr
// and compares the UART text with that image line by line. The other test only compiles the pair,
// for three SDCC ports. File and symbol names chosen in WriteSources have to agree with the macros
// and includes the tests use afterwards.
const std::string Dump = TARNBY_DUMP_PROGRAM;

// The font's sources as tarnby-dump writes them: font.c (the array font_c) and gfx.h (the font Gfx).
void WriteSources(const ContainerFontCase& c, const TempDir& dir) {
  std::vector<std::string> choice{"-f", c.Family, "-s", std::to_string(c.PointSize)};
  if (c.Style.Contains(fsBold)) choice.push_back("--bold");
  if (c.Style.Contains(fsItalic)) choice.push_back("--italic");
  if (c.Encoding != nullptr)
    choice.insert(choice.end(), {"--encoding", c.Encoding});
  else
    choice.insert(choice.end(), {"--script", FindCharset(c.Charset)->Key});
  for (const auto& [format, name, file] : {std::tuple{"c", "font_c", "font.c"}, std::tuple{"gfx", "Gfx", "gfx.h"}}) {
    std::vector<std::string> args = choice;
    args.insert(args.end(), {"--format", format, "--name", name, "-o", dir.File(file)});
    const ProgramRun run = RunProgram(Dump, args);
    // A failed ASSERT returns from this function only, which is why it returns void: the remaining
    // format is then not written, and the calling test still goes on to its compiler step.
    ASSERT_EQ(run.Status, 0) << run.Err;
  }
}

std::vector<ContainerFontCase> FirmwareCases() {
  std::vector<ContainerFontCase> cases;
  for (const ContainerFontCase& c : ContainerFontCases()) {
    const std::string name = c.Name;
    // Cases are picked by their exact names, so one that is renamed in ContainerFontCases drops
    // out here without any error.
    if (name == "DejaVuSansMono" || name == "TerminusStrikeOem" || name == "DejaVuSansBold") cases.push_back(c);
  }
  return cases;
}

class Firmware : public testing::TestWithParam<ContainerFontCase> {};

TEST_P(Firmware, AnAvrReadsEveryGlyphFromFlashAndPrintsTheCapturedPixels) {
  for (const char* tool : {"avr-gcc", "simavr"}) ASSERT_FALSE(FindProgram(tool).empty()) << tool;
  const ContainerFont font = CaptureContainerFont(GetParam());
  // The loops below index glyphs and metrics for each code from 0 to GlyphCount - 1, so the
  // capture must hold them all.
  ASSERT_EQ(font.Image.Codes, GlyphCount);
  const FontImage& image = font.Image;
  TempDir dir;
  WriteSources(GetParam(), dir);
  const ProgramRun built = RunProgram(
      FindProgram("avr-gcc"),
      {"-mmcu=atmega328p", "-Os", "-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-I", dir.Path(),
       "-DFONT_C=\"font.c\"", "-DARRAY=font_c", "-DGFX_HEADER=\"gfx.h\"", "-DGFX=Gfx",
       "-DCELL_W=" + std::to_string(image.CellWidth), "-DCELL_H=" + std::to_string(image.CellHeight),
       "-DBASELINE=" + std::to_string(image.Baseline), "-DORIGIN_X=" + std::to_string(image.InkShift), "-o",
       dir.File("firmware.elf"), TestDataFile("avr/firmware.c").string()});
  ASSERT_EQ(built.Status, 0) << built.Err;
  EXPECT_EQ(built.Err, "");
  const ProgramRun ran = RunProgram(FindProgram("simavr"), {"-m", "atmega328p", "-f", "16000000", dir.File("firmware.elf")});
  ASSERT_EQ(ran.Status, 0) << ran.Err.substr(0, 400);

  // simavr shows each line the UART sent in colour, ending in '.'.
  std::vector<std::string> lines;
  std::istringstream printed(ran.Err);
  for (std::string line; std::getline(printed, line);) {
    // The colour codes go first, because one of them may stand after the closing '.', which would
    // then not be the line's last character.
    for (const char* escape : {"\x1b[32m", "\x1b[0m"})
      for (std::size_t at; (at = line.find(escape)) != std::string::npos;) line.erase(at, std::string(escape).size());
    if (line.empty()) continue;
    if (line.back() == '.') line.pop_back();
    lines.push_back(line);
  }
  std::size_t at = 0;
  // Expects one label line and then CellHeight rows. The position is shared by reference, so each
  // call starts where the last one stopped. An ASSERT in here leaves only the lambda; the loops
  // below therefore test HasFatalFailure themselves.
  auto expectGlyph = [&](const std::string& label, int code) {
    ASSERT_LT(at, lines.size());
    ASSERT_EQ(lines[at++], label);
    for (int y = 0; y < image.CellHeight; ++y) {
      std::string row;
      for (int x = 0; x < image.CellWidth; ++x) row += image.Glyph(code)[y * image.CellWidth + x] != 0 ? '#' : '_';
      ASSERT_LT(at, lines.size());
      ASSERT_EQ(lines[at++], row) << label << " row " << y;
    }
  };
  for (int code = 0; code < GlyphCount && !HasFatalFailure(); ++code) expectGlyph("C " + std::to_string(code), code);
  for (int code = 0; code < GlyphCount && !HasFatalFailure(); ++code)
    expectGlyph("G " + std::to_string(code) + " " + std::to_string(image.Metrics[static_cast<std::size_t>(code)].Advance),
                code);
  if (HasFatalFailure()) return;
  ASSERT_LT(at, lines.size());
  // The line right after the last glyph has to be the end mark, so a surplus row or glyph fails
  // here.
  EXPECT_EQ(lines[at], "E");
}

TEST_P(Firmware, TheSameSourcesCompileUnderSdccWithoutAWarning) {
  ASSERT_FALSE(FindProgram("sdcc").empty());
  TempDir dir;
  WriteSources(GetParam(), dir);
  // Both sources go into one translation unit, so a name or macro on which they disagree shows up
  // as a diagnostic.
  ASSERT_TRUE(WriteWholeFile(dir.File("both.c"), "#include \"font.c\"\n#include \"gfx.h\"\n"));
  for (const char* port : {"-mmcs51", "-mz80", "-mstm8"}) {
    const ProgramRun run =
        RunProgram(FindProgram("sdcc"), {port, "--std-c99", "-c", dir.File("both.c"), "-o", dir.File("both.rel")});
    EXPECT_EQ(run.Status, 0) << port << run.Err;
    EXPECT_EQ(run.Out + run.Err, "") << port;
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, Firmware, testing::ValuesIn(FirmwareCases()),
                         [](const testing::TestParamInfo<ContainerFontCase>& info) { return info.param.Name; });

}  // namespace
