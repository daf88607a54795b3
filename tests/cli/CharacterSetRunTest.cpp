// SPDX-License-Identifier: MIT
#include "InProcessDump.h"
#include "FontFile.h"

#include "FileBytes.h"
#include "PngImage.h"
#include "TempDir.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// tarnby-dump with a set of characters, run in-process: what it captures,
// what it says of characters the face lacks, and how it reads a text.

namespace {

// The labels of --show, one for each glyph, in order.
std::vector<std::string> Labels(const std::string& art) {
  std::vector<std::string> labels;
  std::istringstream lines(art);
  // A line is a label when it is the first one or comes right after an empty line. The flag is set
  // from the line just read, so two empty lines in a row would give an empty label, while one
  // empty line at the very end gives none.
  bool next = true;
  for (std::string line; std::getline(lines, line);) {
    if (next) labels.push_back(line);
    next = line.empty();
  }
  return labels;
}

// The value of an --info line: "cell" gives "16x16".
std::string InfoValue(const std::string& info, const std::string& label) {
  // The newline in front ties the label to the start of a line, so that "size" does not match
  // inside "pixel size:". The text searched gets one too, or a value on its first line would go
  // unfound.
  const std::string key = "\n" + label + ":";
  const std::size_t at = ("\n" + info).find(key);
  if (at == std::string::npos) return {};
  // `at` counts in the text with the added newline, so one is taken off to get back to `info`.
  // With info "cell: 16x16" the key "\ncell:" has 6 characters and is found at 0: the search
  // starts at 5, just after the colon, and stops at 6.
  const std::size_t from = info.find_first_not_of(' ', at + key.size() - 1);
  // An empty value leaves `from` on the newline and gives "", the same answer as for a label that
  // is not there. On a last line without a newline the length is larger than what is left, and
  // substr takes the rest.
  return info.substr(from, info.find('\n', from) - from);
}

// Face and size shared by the tests that go through With(). The expected warnings name this face,
// and 12 points come to 16 pixels, as the first PixelSize test checks.
const std::vector<std::string> DejaVu = {"-f", "DejaVu Sans", "-s", "12"};

// The list is taken by value, so the shared options go in front of a copy, and the test's own
// options follow in the order given.
std::vector<std::string> With(std::vector<std::string> args) {
  args.insert(args.begin(), DejaVu.begin(), DejaVu.end());
  return args;
}

// The set is given out of order and in two notations, with and without "U+". The labels must come
// out sorted by code point all the same.
TEST(CharacterSetRun, ShowsEachGlyphOfTheSetLabelledByItsCodePoint) {
  const DumpResult run = DumpInProcess(With({"--chars", "U+0416,U+00B0,0x41", "--show"}));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(Labels(run.Out), (std::vector<std::string>{"U+0041 'A'", "U+00B0 '\u00B0'", "U+0416 '\u0416'"}));
}

TEST(CharacterSetRun, InfoGivesTheCountAndTheLowestAndHighestCodePoint) {
  const DumpResult run = DumpInProcess(With({"--chars", "U+0400-U+045F,U+0020-U+007E,U+00B0", "--info"}));
  ASSERT_EQ(run.Status, 0) << run.Err;
  // U+0400 to U+045F are 96 characters, U+0020 to U+007E are 95, and U+00B0 is one more: 192. The
  // lowest and highest are those of the whole set, not of the range named first.
  EXPECT_EQ(InfoValue(run.Out, "characters"), "192, U+0020 to U+045F");
  // InfoValue() gives "" for a line that is missing as well as for one with no value, so either
  // passes here.
  EXPECT_EQ(InfoValue(run.Out, "script"), "");
  EXPECT_EQ(InfoValue(run.Out, "size"), "12 pt");
}

// One set with characters the face lacks. `Shown` holds the labels of those that remain, in
// code-point order.
struct MissingCase {
  const char* Name;
  const char* Set;
  const char* Warning;  // after "tarnby-dump: warning: "
  std::vector<std::string> Shown;
};

// googletest finds this by the type of its argument and prints a failing case by its name instead
// of as raw bytes.
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.Name; }

class MissingCharacters : public testing::TestWithParam<MissingCase> {};

// Without --require-chars a lack is no failure: the run ends with status 0 and shows the rest of
// the set.
TEST_P(MissingCharacters, AreLeftOutWithOneWarningLine) {
  const DumpResult run = DumpInProcess(With({"--chars", GetParam().Set, "--show"}));
  ASSERT_EQ(run.Status, 0) << run.Err;
  // The whole of the error output is compared, so a second warning, or one for each character,
  // would fail.
  EXPECT_EQ(run.Err, std::string("tarnby-dump: warning: ") + GetParam().Warning + "\n");
  EXPECT_EQ(Labels(run.Out), GetParam().Shown);
}

// The second case asks for ten characters the face lacks and one it has: the count says 10 of 11,
// but the list stops after eight and ends in "...". The third shows that an unassigned code point,
// a private-use one and the very last one, U+10FFFF, are accepted in a set and counted as lacking
// like any other.
INSTANTIATE_TEST_SUITE_P(
    Run, MissingCharacters,
    testing::Values(
        MissingCase{"AFew", "U+0041,U+4E00-U+4E02",
                    "the face DejaVu Sans Book lacks 3 of the 4 characters: U+4E00 U+4E01 U+4E02", {"U+0041 'A'"}},
        MissingCase{"EightListedThenAnEllipsis", "U+4E00-U+4E09,U+0042",
                    "the face DejaVu Sans Book lacks 10 of the 11 characters: U+4E00 U+4E01 U+4E02 U+4E03 U+4E04 "
                    "U+4E05 U+4E06 U+4E07 ...",
                    {"U+0042 'B'"}},
        MissingCase{"UnassignedAndPrivateUse", "U+0041,U+0378,U+E000,U+10FFFF",
                    "the face DejaVu Sans Book lacks 3 of the 4 characters: U+0378 U+E000 U+10FFFF", {"U+0041 'A'"}}),
    [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.Name); });

// The same lack that is a warning elsewhere ends the run here, though U+0041 could have been
// captured. The message therefore comes without "warning:".
TEST(CharacterSetRun, RequireCharsMakesAMissingCharacterAFailureAndWritesNothing) {
  TempDir dir;
  const DumpResult run = DumpInProcess(With({"--chars", "U+0041,U+4E00", "--require-chars", "-o", dir.File("f.bin"), "--preview",
                               dir.File("p.png")}));
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "tarnby-dump: the face DejaVu Sans Book lacks 1 of the 2 characters: U+4E00\n");
  EXPECT_EQ(run.Out, "");
  // Both a font file and a preview were asked for. An empty folder shows that neither was begun
  // and left behind, under its own name or a temporary one.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

// The counterpart of the test above: with nothing lacking, the option changes neither the status
// nor the output, and says nothing.
TEST(CharacterSetRun, RequireCharsLetsAWholeSetThrough) {
  const DumpResult run = DumpInProcess(With({"--chars", "U+0041-U+0043", "--require-chars", "--show"}));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(Labels(run.Out).size(), 3u);
}

// No --require-chars is given here: a set that comes down to no characters at all is a failure by
// itself. The message has one wording for a single character and another, with a count, for
// several.
TEST(CharacterSetRun, ASetOfWhichTheFaceHasNothingFails) {
  TempDir dir;
  const DumpResult one = DumpInProcess(With({"--chars", "U+4E00", "-o", dir.File("f.bin")}));
  EXPECT_EQ(one.Status, 1);
  EXPECT_EQ(one.Err, "tarnby-dump: the face DejaVu Sans Book lacks the character asked for: U+4E00\n");
  const DumpResult three = DumpInProcess(With({"--chars", "U+4E00-U+4E02", "--show"}));
  EXPECT_EQ(three.Status, 1);
  EXPECT_EQ(three.Err,
            "tarnby-dump: the face DejaVu Sans Book has none of the 3 characters asked for: U+4E00 U+4E01 U+4E02\n");
  EXPECT_EQ(three.Out, "");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

// Every character FreeType finds in the face's character map.
std::vector<char32_t> MappedCharacters(const char* file) {
  // Stays empty when the library or the font file cannot be opened. The caller asserts a minimum
  // size, so such a failure cannot pass for a face without characters.
  std::vector<char32_t> characters;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return characters;
  if (FT_New_Face(library, file, 0, &face) == 0) {
    FT_UInt glyph = 0;
    // FreeType tells of the end by a glyph index of 0, not by the character, since 0 may be a
    // character code too. The codes come in ascending order, so front() and back() of the result
    // are the lowest and the highest.
    for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph))
      characters.push_back(static_cast<char32_t>(c));
    // The face goes before the library: FT_Done_FreeType destroys the faces still open, and
    // releasing one after that would touch freed memory.
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return characters;
}

// Pads to four hexadecimal digits and lets longer codes run on: 0x41 gives "U+0041", 0x1D538 gives
// "U+1D538". Even eight digits fit in the 16 bytes with the prefix and the final null.
std::string CodePoint(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

TEST(CharacterSetRun, AllTakesEveryCharacterTheFaceMaps) {
  // The expected set is read straight from the font file with FreeType, so the run is not measured
  // against its own idea of what the face maps.
  const std::vector<char32_t> mapped = MappedCharacters(DejaVuSansFile);
  ASSERT_GT(mapped.size(), 5000u);
  // The face is named by its file and not by its family, so that the run and MappedCharacters()
  // look at the same one.
  const DumpResult run = DumpInProcess({"-f", DejaVuSansFile, "-s", "9", "--chars", "all", "--info", "--show"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(InfoValue(run.Out, "characters"),
            std::to_string(mapped.size()) + ", " + CodePoint(mapped.front()) + " to " + CodePoint(mapped.back()));
  // The info block ends with the face's licence; a glyph for each character follows.
  const std::size_t art = run.Out.find('\n', run.Out.find("\nlicence:") + 1) + 1;
  // `art` is the start of the line after the licence. The search for the line's end begins one
  // past the newline that "\nlicence:" matched, or it would find that same newline again.
  const std::vector<std::string> labels = Labels(run.Out.substr(art));
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(labels.size(), mapped.size());
  for (std::size_t i = 0; i < mapped.size(); ++i)
    ASSERT_TRUE(labels[i].starts_with(CodePoint(mapped[i]))) << i << ": " << labels[i];
}

// The headerless file of a set: one record for each character, in code-point
// order, each holding the pixels --show prints for it.
TEST(CharacterSetRun, HeaderlessFileHoldsTheSetsRecordsInCodePointOrder) {
  TempDir dir;
  const std::string file = dir.File("f.bin");
  // The file and the picture come from one run, so the same glyphs are compared in two forms. The
  // set is out of order here too.
  const DumpResult run = DumpInProcess(With({"--chars", "U+0416,U+0041,U+2192", "--layout", "rows", "-o", file, "--show"}));
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string bytes = ReadWholeFile(file);
  std::istringstream art(run.Out);
  // Collects the pixel rows of the glyphs one below the other, without the labels and empty lines,
  // which begin with neither '#' nor '.'.
  std::vector<std::string> rows;
  for (std::string line; std::getline(art, line);)
    if (!line.empty() && (line[0] == '#' || line[0] == '.')) rows.push_back(line);
  ASSERT_FALSE(rows.empty());
  const std::size_t width = rows[0].size();
  // Three glyphs of equal height make a row count that divides by 3. The file size checked next
  // leaves no room for a header or padding: a row 16 pixels wide takes exactly 2 bytes.
  ASSERT_EQ(rows.size() % 3, 0u);
  ASSERT_EQ(bytes.size(), rows.size() * width / 8);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t x = 0; x < width; ++x) {
      // The leftmost pixel is the highest bit of its byte. In a row 16 wide, pixel 10 lies in the
      // row's second byte, as 10 / 8 is 1, at bit 7 - 10 % 8 = 5.
      const auto byte = static_cast<unsigned char>(bytes[r * width / 8 + x / 8]);
      ASSERT_EQ((byte >> (7 - x % 8) & 1) != 0, rows[r][x] == '#') << "row " << r << ", column " << x;
    }
  }
  EXPECT_EQ(Labels(run.Out), (std::vector<std::string>{"U+0041 'A'", "U+0416 '\u0416'", "U+2192 '\u2192'"}));
}

TEST(CharacterSetRun, PreviewPutsSixteenGlyphsInARow) {
  TempDir dir;
  const std::string sheet = dir.File("p.png");
  // U+0041 to U+0054 are 20 characters, enough for one full row of 16 and a second with 4. Scale 1
  // makes a glyph pixel one image pixel, so the sheet's size can be worked out from the cell.
  const DumpResult run = DumpInProcess(With({"--chars", "U+0041-U+0054", "--preview", sheet, "--scale", "1", "--info"}));
  ASSERT_EQ(run.Status, 0) << run.Err;
  int width = 0, height = 0;
  // The cell is read from the run itself, which keeps the test free of the face's metrics. Both
  // numbers must be read, or the sizes below would be worked out from 0.
  ASSERT_EQ(std::sscanf(InfoValue(run.Out, "cell").c_str(), "%dx%d", &width, &height), 2);
  const std::string png = ReadWholeFile(sheet);
  PngImage image;
  ASSERT_EQ(DecodePng(png.data(), png.size(), image), "");
  // Each cell takes one pixel more than its own width, and one more closes the row. A cell of
  // 16x16 gives 16 * 17 + 1 = 273 across and 2 * 17 + 1 = 35 down.
  EXPECT_EQ(image.Width, 16 * (width + 1) + 1);
  EXPECT_EQ(image.Height, 2 * (height + 1) + 1) << "20 glyphs in two rows";
}

// The text of --chars-from, in a file or on standard input.
class CharsFrom : public testing::Test {
protected:
  // Writes the content into the fixture's folder and gives the path. A test that needs two files
  // at once must name the second, or it would overwrite the first. EXPECT is used because ASSERT
  // cannot stand in a function that returns a value.
  std::string Text(const std::string& content, const std::string& name = "strings.txt") {
    const std::string path = dir_.File(name);
    EXPECT_TRUE(WriteWholeFile(path, content));
    return path;
  }

  // googletest builds a new fixture for each test, so no file carries over from one test to the
  // next.
  TempDir dir_;
};

TEST_F(CharsFrom, TakesEveryDistinctCharacterButControlsAndTheByteOrderMark) {
  // Byte order mark, tab, carriage return and line feeds are dropped, and the second "Меню" adds
  // nothing new. Four letters, the colon and the omega remain: six labels, sorted by code point.
  const std::string text = Text("\xEF\xBB\xBFМеню:\tΩ\r\nМеню\n");
  const DumpResult run = DumpInProcess(With({"--chars-from", text, "--show"}));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(Labels(run.Out), (std::vector<std::string>{"U+003A ':'", "U+03A9 '\u03A9'", "U+041C '\u041C'",
                                                       "U+0435 '\u0435'", "U+043D '\u043D'", "U+044E '\u044E'"}));
}

TEST_F(CharsFrom, AddsToTheCharactersOfChars) {
  // --chars-from may be given more than once and joins with --chars. 'A' is in both the option and
  // the first text but counts once, so A, B and C make 3.
  const DumpResult run = DumpInProcess(With({"--chars", "U+0041", "--chars-from", Text("BA"), "--chars-from", Text("C", "more.txt"),
                               "--info"}));
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(InfoValue(run.Out, "characters"), "3, U+0041 to U+0043");
}

// Standard input, for the duration of the fixture, is the file given.
class StandardInputFrom {
public:
  // Descriptor 0 is copied before it is replaced, because dup2 closes what it held and the
  // destructor could not bring it back otherwise.
  explicit StandardInputFrom(const std::string& path) : saved_(dup(STDIN_FILENO)) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(dup2(fd, STDIN_FILENO), STDIN_FILENO);
    // Descriptor 0 now refers to the same open file, so this one is no longer needed.
    close(fd);
  }
  ~StandardInputFrom() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }
  // A copy would restore and close the saved descriptor a second time, by when its number could
  // belong to another file.
  StandardInputFrom(const StandardInputFrom&) = delete;
  StandardInputFrom& operator=(const StandardInputFrom&) = delete;

private:
  int saved_;
};

TEST_F(CharsFrom, ReadsStandardInputForADash) {
  const std::string good = Text("Ok\n");
  const std::string bad = Text("Ok\xFF", "bad.txt");
  // Declared outside the blocks so that the results outlive the redirection: each block puts the
  // real standard input back before the next begins and before the checks run.
  DumpResult read, refused;
  {
    const StandardInputFrom input(good);
    read = DumpInProcess(With({"--chars-from", "-", "--info"}));
  }
  {
    const StandardInputFrom input(bad);
    refused = DumpInProcess(With({"--chars-from", "-", "--info"}));
  }
  ASSERT_EQ(read.Status, 0) << read.Err;
  // 'O' is U+004F and 'k' is U+006B; the line feed is not counted.
  EXPECT_EQ(InfoValue(read.Out, "characters"), "2, U+004F to U+006B");
  EXPECT_EQ(refused.Status, 1);
  // Offsets are counted in bytes from 0: 'O' is 0, 'k' is 1 and the byte 0xFF is 2. The message
  // speaks of standard input, not of "-".
  EXPECT_EQ(refused.Err, "tarnby-dump: standard input is not UTF-8: no character at byte offset 2\n");
}

// Naming one file as text and as output is refused with status 2, unlike the faults in a text
// below, which give 1. The text must still be whole afterwards.
TEST_F(CharsFrom, TextIsAnInputNoOutputMayBe) {
  const std::string text = Text("abc");
  const DumpResult run = DumpInProcess(With({"--chars-from", text, "-o", text}));
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find("'" + text + "'"), std::string::npos) << run.Err;
  EXPECT_EQ(ReadWholeFile(text), "abc");
}

// One text that cannot be used. The file is made by a function because the test's folder does not
// exist until the test runs, long after the cases are set up.
struct TextFaultCase {
  const char* Name;
  // Makes the file in `dir` and gives its path.
  std::function<std::string(const TempDir& dir)> Make;
  // The message after "tarnby-dump: ", with PATH standing for the file's path.
  const char* Message;
};

void PrintTo(const TextFaultCase& c, std::ostream* os) { *os << c.Name; }

class TextFault : public testing::TestWithParam<TextFaultCase> {};

TEST_P(TextFault, FailsWithStatusOneNamingTheFileAndWritesNothing) {
  TempDir dir;
  const std::string path = GetParam().Make(dir);
  // Taken after the file is made, so the input itself is in the list and whatever the run adds
  // would show as a difference.
  const std::vector<std::string> before = dir.Entries();
  const DumpResult run = DumpInProcess(With({"--chars-from", path, "-o", dir.File("f.bin"), "--preview", dir.File("p.png")}));
  std::string message = GetParam().Message;
  // The path is known only now, so it is put in, in quotes, for the four letters. Each message
  // must contain PATH: without it find gives npos and replace throws.
  message.replace(message.find("PATH"), 4, "'" + path + "'");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "tarnby-dump: " + message + "\n");
  EXPECT_EQ(dir.Entries(), before);
}

// Gives a maker for a file with these bytes. The content is captured by value, since the function
// is called long after this one has returned.
std::function<std::string(const TempDir&)> Holding(std::string content) {
  return [content](const TempDir& dir) {
    const std::string path = dir.File("t.txt");
    EXPECT_TRUE(WriteWholeFile(path, content));
    return path;
  };
}

// The offset is that of the sequence's first byte: "caf" fills 0 to 2, so the lone 0xE9 is at 3.
// 0xED 0xA0 0x80 would be the surrogate U+D800, which UTF-8 excludes. A sequence cut off by the
// end of the file has its own wording. An empty file gets the same message as one of controls
// alone.
INSTANTIATE_TEST_SUITE_P(
    Run, TextFault,
    testing::Values(
        TextFaultCase{"Overlong", Holding("ab\xC0\x80"), "PATH is not UTF-8: no character at byte offset 2"},
        TextFaultCase{"Surrogate", Holding("\xED\xA0\x80"), "PATH is not UTF-8: no character at byte offset 0"},
        TextFaultCase{"Latin1", Holding("caf\xE9!"), "PATH is not UTF-8: no character at byte offset 3"},
        TextFaultCase{"CutOff", Holding("ok \xE2\x86"), "PATH is not UTF-8: it ends inside a character at byte offset 3"},
        TextFaultCase{"OnlyControls", Holding("\n\t\r\n\xEF\xBB\xBF"),
                      "no characters to capture: PATH holds nothing but control characters and U+FEFF"},
        TextFaultCase{"Empty", Holding(""),
                      "no characters to capture: PATH holds nothing but control characters and U+FEFF"},
        TextFaultCase{"Missing", [](const TempDir& dir) { return dir.File("missing.txt"); },
                      "cannot open PATH: No such file or directory"},
        TextFaultCase{"Folder", [](const TempDir& dir) { return dir.Path().string(); },
                      "cannot open PATH: Is a directory"},
        TextFaultCase{"Fifo",
                      [](const TempDir& dir) {
                        // No one opens the writing end, so a run that simply opened the pipe for
                        // reading and waited would hang here instead of failing.
                        const std::string path = dir.File("fifo");
                        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
                        return path;
                      },
                      "cannot read characters from PATH: not a regular file (give '-' to read standard input)"}),
    [](const testing::TestParamInfo<TextFaultCase>& info) { return std::string(info.param.Name); });

TEST(PixelSize, GivesAnEmOfThatManyPixels) {
  TempDir dir;
  const DumpResult pixels = DumpInProcess({"-f", "DejaVu Sans", "--pixels", "16", "-o", dir.File("pixels.bin"), "--info"});
  // 12 points and 16 pixels agree at 96 dots per inch, as 12 * 96 / 72 is 16. The two font files
  // must then be equal byte for byte.
  const DumpResult points = DumpInProcess({"-f", "DejaVu Sans", "-s", "12", "-o", dir.File("points.bin")});
  ASSERT_EQ(pixels.Status, 0) << pixels.Err;
  ASSERT_EQ(points.Status, 0) << points.Err;
  EXPECT_EQ(InfoValue(pixels.Out, "size"), "16 pixels");
  EXPECT_EQ(InfoValue(pixels.Out, "pixel size"), "16");
  EXPECT_EQ(ReadWholeFile(dir.File("pixels.bin")), ReadWholeFile(dir.File("points.bin"))) << "12 pt are 16 pixels";

  // 13 pixels are no whole number of points: the C source gives the pixels alone.
  const std::string source = dir.File("f.c");
  // At that same resolution 13 pixels would be 13 * 72 / 96 = 9.75 points.
  const DumpResult odd = DumpInProcess({"-f", "DejaVu Sans", "--pixels", "13", "--info", "--format", "c", "-o", source});
  ASSERT_EQ(odd.Status, 0) << odd.Err;
  EXPECT_EQ(InfoValue(odd.Out, "pixel size"), "13");
  // The newlines on both sides make this the whole line, so a size in points added to it would
  // fail.
  EXPECT_NE(ReadWholeFile(source).find("\n * Size:   13 px em\n"), std::string::npos);
}

// A bitmap face has only its strikes: an em in pixels must be one of them.
TEST(PixelSize, TakesABitmapFacesStrikeOfThatSizeOrRefusesListingTheStrikes) {
  const DumpResult strike = DumpInProcess({"-f", "Terminus", "--pixels", "16", "--info"});
  ASSERT_EQ(strike.Status, 0) << strike.Err;
  EXPECT_EQ(InfoValue(strike.Out, "pixel size"), "16");
  EXPECT_EQ(InfoValue(strike.Out, "cell"), "16x16");

  TempDir dir;
  // 13 lies between the strikes 12 and 14. An exact pixel size is not moved to a neighbour, and
  // the refusal names what can be asked for instead.
  const DumpResult none = DumpInProcess({"-f", "Terminus", "--pixels", "13", "-o", dir.File("f.bin")});
  EXPECT_EQ(none.Status, 1);
  EXPECT_EQ(none.Err, "tarnby-dump: the bitmap face Terminus Medium has no strike of 13 pixels; its strikes are 12, "
                      "14, 16, 18, 20, 22, 24, 28, 32 pixels\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});

  // Asked in points, a bitmap face takes a strike near it, as before: 11
  // points are 15 pixels, which Terminus lacks.
  const DumpResult points = DumpInProcess({"-f", "Terminus", "-s", "11", "--info"});
  ASSERT_EQ(points.Status, 0) << points.Err;
  // 14 and 16 are both one pixel away from 15; the smaller is expected.
  EXPECT_EQ(InfoValue(points.Out, "pixel size"), "14");
}

// The face's notice closes --info, escaped as the other names of a face are.
TEST(Info, EndsWithTheFacesCopyrightAndLicence) {
  const DumpResult terminus = DumpInProcess({"-f", "Terminus", "--info"});
  ASSERT_EQ(terminus.Status, 0) << terminus.Err;
  // Tested at the end of the output, so a line added after the licence would fail. A face without
  // a licence still gets its line, with words in place of the text.
  EXPECT_TRUE(terminus.Out.ends_with("\ncopyright:  Copyright (C) 2019 Dimitar Toshkov Zhekov\n"
                                     "licence:    none in the face\n"))
      << terminus.Out;
  const DumpResult liberation = DumpInProcess({"-f", "Liberation Sans", "--info"});
  ASSERT_EQ(liberation.Status, 0) << liberation.Err;
  // The notice holds a line feed, written as the shell's $'\n' between two quoted parts. That
  // keeps it on one line; a raw line feed would end the value InfoValue() reads there.
  EXPECT_EQ(InfoValue(liberation.Out, "copyright"),
            "'Digitized data copyright (c) 2010 Google Corporation. '$'\\n''Copyright (c) 2012 Red Hat, Inc.'");
  EXPECT_EQ(InfoValue(liberation.Out, "licence"), "Licensed under the SIL Open Font License, Version 1.1");
}

TEST(PcGraphics, DrawsTheControlCodesAsThePcsPictures) {
  const std::vector<std::string> font = {"-f", "DejaVu Sans Mono", "-s", "9", "--script", "oem", "--show", "--codes"};
  // Runs one code of the oem script with or without --pc-graphics and gives the output. It works
  // on a copy of the options, so no call sees what another one added.
  const auto shown = [&font](const char* code, bool pictures) {
    std::vector<std::string> args = font;
    args.emplace_back(code);
    if (pictures) args.emplace_back("--pc-graphics");
    const DumpResult run = DumpInProcess(args);
    EXPECT_EQ(run.Status, 0) << run.Err;
    return run.Out;
  };
  const std::string smiley = shown("0x01", true);
  const std::string house = shown("0x7F", true);
  // The label keeps the code asked for and shows the picture's character beside it: U+263A for
  // 0x01, U+2302 for 0x7F.
  EXPECT_EQ(Labels(smiley), std::vector<std::string>{"0x01 '\u263A'"});
  EXPECT_EQ(Labels(house), std::vector<std::string>{"0x7F '\u2302'"});
  // No label here contains '#', so finding one means at least one pixel is set.
  EXPECT_NE(smiley.find('#'), std::string::npos);
  EXPECT_NE(house.find('#'), std::string::npos);
  const std::string control = shown("0x01", false);
  // Without the option the code has no character to show, so its label is the bare number.
  EXPECT_EQ(Labels(control), std::vector<std::string>{"0x01"});
  EXPECT_EQ(control.find('#'), std::string::npos) << "a control code is drawn as a space";
}

}  // namespace
