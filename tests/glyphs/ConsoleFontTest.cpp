// SPDX-License-Identifier: MIT
// Our PSF through the Linux console's tools: psfxtable reads each back and
// extracts its Unicode table, and bdf2psf, given our BDF, builds a console
// font with the same glyphs.
#include "Bdf.h"
#include "ContainerFonts.h"
#include "Psf.h"
#include "StrictReaders.h"
#include "FileBytes.h"
#include "Subprocess.h"
#include "TempDir.h"
#include "Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// Runs encoded fonts through psfxtable and bdf2psf and compares the results with the captured
// image. The fixtures check for the tools and capture a font; each test then encodes it, writes it
// into its own directory and starts a tool on it. ExtractTable turns psfxtable's listing into a
// map from glyph to characters, and ReadTheirs unpacks the bitmaps that bdf2psf built, so that
// both fonts can be compared pixel by pixel. Fonts of a code page come first, then the size limit
// of the console's loader, then fonts of a character set with more than 256 glyphs.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// psfxtable's table: glyph position -> the characters it lists for it.
std::map<int, std::set<char32_t>> ExtractTable(const std::string& psf, const std::string& table) {
  // The table comes back through the file named after -ot. Anything on the error output counts as
  // a failure, even with status 0, so a mere warning is noticed too.
  const ProgramRun run = RunProgram(FindProgram("psfxtable"), {"-i", psf, "-ot", table});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  std::map<int, std::set<char32_t>> entries;
  std::istringstream lines(ReadWholeFile(table));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    // The position stands before the tab and its characters after it, separated by spaces. From
    // "0x041", a tab and "U+0041" comes entries[65] = {0x41}: base 16 accepts the 0x, and
    // substr(2) drops the U+. A position without characters gets no entry, because the map is
    // touched only inside the loop over them; the tests rely on this when they compare sizes.
    const std::size_t tab = line.find('\t');
    const int position = std::stoi(line.substr(0, tab), nullptr, 16);
    std::istringstream points(line.substr(tab + 1));
    for (std::string point; points >> point;)
      entries[position].insert(static_cast<char32_t>(std::stoul(point.substr(2), nullptr, 16)));
  }
  return entries;
}

class ConsoleFont : public testing::TestWithParam<ContainerFontCase> {
protected:
  void SetUp() override {
    // A missing tool fails the test instead of skipping it. A fatal failure in SetUp also keeps
    // the test's body from running.
    for (const char* tool : {"psfxtable", "bdf2psf"}) ASSERT_FALSE(FindProgram(tool).empty()) << tool;
    font_ = CaptureContainerFont(GetParam());
    ASSERT_EQ(font_.Image.Codes, GlyphCount);
    // Indexed by code: points_[code] is the character that the face's code page gives to that
    // code.
    points_ = ContainerCodePoints(font_.Face.Encoding);
  }
  ContainerFont font_;
  std::array<char32_t, GlyphCount> points_{};
  TempDir dir_;
};

TEST_P(ConsoleFont, PsfxtableExtractsTheCodePagesTable) {
  std::vector<PsfVersion> versions{PsfVersion::Psf2};
  // PSF1 has no field for the width and fixes it at 8 pixels, so other cells are tried as PSF2
  // only.
  if (font_.Image.CellWidth == 8) versions.push_back(PsfVersion::Psf1);
  for (const PsfVersion version : versions) {
    const ContainerOutcome psf = EncodePsf(font_.Image, font_.Face, version);
    ASSERT_TRUE(psf.Ok()) << psf.Error;
    WriteBytes(dir_.File("font.psf"), psf.Bytes);
    const auto table = ExtractTable(dir_.File("font.psf"), dir_.File("font.table"));
    // With 256 positions listed, at() below finds each code, and a code whose character got lost
    // shows here as a smaller count.
    ASSERT_EQ(table.size(), 256u);
    for (int code = 0; code < GlyphCount; ++code)
      EXPECT_EQ(table.at(code), std::set<char32_t>{points_[code]}) << "code " << code;
  }
}

// A console font as bdf2psf writes it (PSF1 for 8 pixels wide, else PSF2):
// each glyph's rows in full, padding included.
struct TheirFont {
  // RowBytes is the width rounded up to whole bytes; a glyph takes RowBytes * Height bytes.
  int Width = 0, Height = 0, RowBytes = 0;
  std::vector<std::string> Glyphs;
  // The leftmost pixel is the high bit of a row's first byte: x = 10 is in byte 1 under the mask
  // 0x80 >> 2 = 0x20. Nothing is checked here, so x and y must lie within the cell.
  [[nodiscard]] bool Ink(int glyph, int x, int y) const {
    const auto byte = static_cast<std::uint8_t>(Glyphs[static_cast<std::size_t>(glyph)][static_cast<std::size_t>(y * RowBytes + x / 8)]);
    return (byte & (0x80u >> (x % 8))) != 0;
  }
};

// Fills the font from a PSF1 or PSF2 file and returns false if neither magic matches or the sizes
// do not agree. The glyphs are copied, so the bytes are not needed afterwards.
bool ReadTheirs(const std::string& bytes, TheirFont& font) {
  // PSF2 stores its numbers with the low byte first, so the loop starts at the highest byte and
  // shifts it up. The casts keep bytes of 0x80 and more from being extended with their sign.
  auto get32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
  };
  std::uint32_t count = 0, size = 0, header = 32;
  if (bytes.size() >= 4 && static_cast<std::uint8_t>(bytes[0]) == Psf1Magic[0] &&
      static_cast<std::uint8_t>(bytes[1]) == Psf1Magic[1]) {
    // Bit 0 of PSF1's mode byte selects 512 glyphs instead of 256. The byte after it is the size
    // of a glyph, which is also its height, as a row 8 pixels wide takes one byte.
    count = (bytes[2] & 1) != 0 ? 512 : 256;
    size = static_cast<std::uint8_t>(bytes[3]);
    font.Height = static_cast<int>(size);
    font.Width = 8;
    header = 4;
  } else if (bytes.size() >= 32 && get32(0) == Psf2Magic) {
    count = get32(16);
    size = get32(20);
    font.Height = static_cast<int>(get32(24));
    font.Width = static_cast<int>(get32(28));
  } else {
    return false;
  }
  font.RowBytes = (font.Width + 7) / 8;
  // This has to come before the glyphs are cut out, since substr would shorten a glyph at the end
  // of the data or throw beyond it. For a cell of 10 by 20, RowBytes is 17 / 8 = 2 and the size
  // must be 40. More bytes than the glyphs need are accepted, because the Unicode table follows
  // them.
  if (size != static_cast<std::uint32_t>(font.RowBytes * font.Height) || bytes.size() < header + std::size_t{count} * size)
    return false;
  for (std::uint32_t g = 0; g < count; ++g) font.Glyphs.push_back(bytes.substr(header + std::size_t{g} * size, size));
  return true;
}

// bdf2psf makes console fonts of one width, so it takes monospaced fonts only.
class Bdf2psfFont : public ConsoleFont {};

TEST_P(Bdf2psfFont, BuildsTheSameGlyphsFromOurBdf) {
  std::set<int> advances;
  for (const GlyphMetrics& m : font_.Image.Metrics) advances.insert(m.Advance);
  ASSERT_EQ(advances.size(), 1u) << "not monospaced";
  const ContainerOutcome bdf = EncodeBdf(font_.Image, font_.Face);
  const ContainerOutcome psf = EncodePsf(font_.Image, font_.Face, PsfVersion::Psf2);
  ASSERT_TRUE(bdf.Ok() && psf.Ok()) << bdf.Error << psf.Error;
  WriteBytes(dir_.File("font.bdf"), bdf.Bytes);
  // Every character of ours, in code order, and no equivalents: one position each.
  std::string symbols;
  for (const char32_t cp : points_) {
    char line[16];
    // The longest line, U+10FFFF with its newline and the closing zero, takes 10 of the 16
    // characters.
    std::snprintf(line, sizeof line, "U+%04X\n", static_cast<unsigned>(cp));
    symbols += line;
  }
  WriteBytes(dir_.File("font.set"), std::vector<std::uint8_t>(symbols.begin(), symbols.end()));
  // bdf2psf expects a file of equivalents among its arguments, so an empty one is passed.
  WriteBytes(dir_.File("none.equivalents"), {});
  const ProgramRun built = RunProgram(FindProgram("bdf2psf"), {"--fb", dir_.File("font.bdf"), dir_.File("none.equivalents"),
                                                               dir_.File("font.set"), "256", dir_.File("theirs.psf")});
  ASSERT_EQ(built.Status, 0) << built.Err;
  EXPECT_EQ(built.Err, "");

  ReadFont ours;
  TheirFont theirs;
  std::string error;
  ASSERT_TRUE(ReadPsfStrictly({reinterpret_cast<const char*>(psf.Bytes.data()), psf.Bytes.size()}, ours, error)) << error;
  ASSERT_TRUE(ReadTheirs(ReadWholeFile(dir_.File("theirs.psf")), theirs));
  // Turns their table round, from character to glyph. Our glyphs are found by code, but theirs may
  // stand at other positions, so the two are matched by character.
  std::map<char32_t, int> position;
  for (const auto& [glyph, characters] : ExtractTable(dir_.File("theirs.psf"), dir_.File("theirs.table")))
    for (const char32_t cp : characters) position[cp] = glyph;
  // Their cell is the font's advance by its line; ours the capture's. Where
  // both reach, the glyphs agree pixel for pixel (bdf2psf cuts ink that lies
  // beyond the advance, as a console cell must).
  const int width = std::min(ours.CellWidth, theirs.Width), height = std::min(ours.CellHeight, theirs.Height);
  ASSERT_EQ(theirs.Height, font_.Image.CellHeight);
  int compared = 0;
  for (int code = 0; code < GlyphCount; ++code) {
    const char32_t cp = points_[code];
    if (cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) continue;  // controls, which bdf2psf leaves out
    // Without this check, position[cp] below would insert a missing character with glyph 0 and
    // compare the wrong picture.
    ASSERT_TRUE(position.contains(cp)) << "code " << code;
    const ReadGlyph& a = ours.Glyphs[static_cast<std::size_t>(code)];
    // Counts the pixels that differ. Ours are stored one element per pixel in rows of a.Width;
    // theirs are bits, read through Ink.
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        wrong += (a.Pixels[static_cast<std::size_t>(y * a.Width + x)] != 0) != theirs.Ink(position[cp], x, y);
    EXPECT_EQ(wrong, 0) << "code " << code;
    ++compared;
  }
  // Guards against a loop that skips nearly everything and still passes. The controls left out are
  // 0x7F and 0x80 to 0x9F, 33 characters; with each in the code page once, 256 - 33 = 223 glyphs
  // are compared.
  EXPECT_GT(compared, 200);
}

INSTANTIATE_TEST_SUITE_P(Faces, ConsoleFont, testing::ValuesIn(ContainerFontCases()),
                         [](const testing::TestParamInfo<ContainerFontCase>& info) { return info.param.Name; });

// Picks the cases by family name. The string_view makes == compare the characters of the names,
// also where Family is a plain pointer.
std::vector<ContainerFontCase> Monospaced() {
  std::vector<ContainerFontCase> cases;
  for (const ContainerFontCase& c : ContainerFontCases())
    if (std::string_view(c.Family) == "DejaVu Sans Mono" || std::string_view(c.Family) == "Terminus") cases.push_back(c);
  return cases;
}
INSTANTIATE_TEST_SUITE_P(Faces, Bdf2psfFont, testing::ValuesIn(Monospaced()),
                         [](const testing::TestParamInfo<ContainerFontCase>& info) { return info.param.Name; });

}  // namespace

namespace {

// kbd reads at most 64 KiB of a font file ("Font is too big"): our warning
// says so exactly when psfxtable, which reads fonts as setfont does, refuses.
struct SizeCase {
  const char* Name;
  int CellWidth, CellHeight;
  // Rows are padded to whole bytes: 72 by 28 gives 9 * 28 * 256 = 64512 bytes of glyphs, and 40 by
  // 51 gives 5 * 51 * 256 = 65280. The header and the Unicode table add 758 to each, which makes
  // 65270 and 66038, on either side of 65536.
  std::size_t FileSize;  // of the PSF2 of 256 codes in the Western code page
  friend std::ostream& operator<<(std::ostream& out, const SizeCase& c) { return out << c.Name; }
};

class ConsoleLoaderLimit : public testing::TestWithParam<SizeCase> {};

TEST_P(ConsoleLoaderLimit, IsWarnedOfExactlyWhenKbdRefusesTheFile) {
  FontImage image;
  image.CellWidth = GetParam().CellWidth;
  image.CellHeight = GetParam().CellHeight;
  image.Codes = GlyphCount;
  image.Baseline = image.CellHeight;
  // The glyphs are blank, as only the size of the file matters here. The cell is set first because
  // the number of bytes in a glyph depends on it.
  image.Pixels.assign(GlyphCount * image.GlyphBytes(), 0);
  image.Metrics.assign(GlyphCount, GlyphMetrics{image.CellWidth, InkBox{}});
  const ContainerOutcome psf = EncodePsf(image, {}, PsfVersion::Psf2);
  ASSERT_TRUE(psf.Ok()) << psf.Error;
  // Pins the size, so that a change in the encoding cannot quietly move a case to the other side
  // of the limit.
  ASSERT_EQ(psf.Bytes.size(), GetParam().FileSize);
  const bool warned = std::ranges::any_of(psf.Warnings, [](const std::string& warning) {
    return warning.find("more than the 65536 that setfont reads") != std::string::npos;
  });

  const TempDir dir;
  WriteBytes(dir.File("font.psf"), psf.Bytes);
  const ProgramRun run = RunProgram(FindProgram("psfxtable"), {"-i", dir.File("font.psf"), "-ot", dir.File("font.table")});
  // The refusal is recognised by its message. The status is not asserted, since both outcomes are
  // expected among the cases.
  const bool refused = run.Err.find("Font is too big") != std::string::npos;
  // Compared as equal, so a warning about a file that loads fails just as a refusal without a
  // warning does.
  EXPECT_EQ(warned, refused) << run.Err;
  EXPECT_EQ(warned, GetParam().FileSize > SetfontMaxFileSize);
}

INSTANTIATE_TEST_SUITE_P(Cells, ConsoleLoaderLimit,
                         testing::Values(SizeCase{"JustUnder", 72, 28, 65270}, SizeCase{"JustOver", 40, 51, 66038},
                                         SizeCase{"Small", 8, 16, 4854}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.Name); });

}  // namespace

namespace {

// A set of characters in the console's fonts: psfxtable extracts a table that
// is the set, glyph by glyph in its order, from PSF2 and from PSF1 of 512
// glyphs, and bdf2psf, given our BDF of the set, makes the same glyphs.
struct SetConsoleCase {
  const char* Name;
  const char* Family;
  int Points;
  CellRule Rule;
  bool Psf1;  // its cell is 8 pixels wide
  friend std::ostream& operator<<(std::ostream& out, const SetConsoleCase& c) { return out << c.Name; }
};

class SetConsoleFont : public testing::TestWithParam<SetConsoleCase> {
protected:
  void SetUp() override {
    for (const char* tool : {"psfxtable", "bdf2psf"}) ASSERT_FALSE(FindProgram(tool).empty()) << tool;
    font_ = CaptureSetFont(GetParam().Family, GetParam().Points, {}, ProofSet(), false, GetParam().Rule);
    // Makes sure that the set does not fit in 256 glyphs, so that the larger fonts are really what
    // is tested.
    ASSERT_GT(font_.Image.Codes, 256);
  }
  ContainerFont font_;
  TempDir dir_;
};

TEST_P(SetConsoleFont, PsfxtableExtractsATableThatIsTheSetInItsOrder) {
  std::vector<PsfVersion> versions{PsfVersion::Psf2};
  // PSF1 is tried where the case asks for it, and not by the captured width as in ConsoleFont.
  if (GetParam().Psf1) versions.push_back(PsfVersion::Psf1);
  for (const PsfVersion version : versions) {
    const ContainerOutcome psf = EncodePsf(font_.Image, font_.Face, version);
    ASSERT_TRUE(psf.Ok()) << psf.Error;
    WriteBytes(dir_.File("font.psf"), psf.Bytes);
    const auto table = ExtractTable(dir_.File("font.psf"), dir_.File("font.table"));
    // PSF1's padding to 512 glyphs names no character.
    ASSERT_EQ(table.size(), font_.Image.CodePoints.size());
    // The glyph's index is its place in CodePoints, so a table with the right characters in
    // another order fails.
    for (std::size_t glyph = 0; glyph < font_.Image.CodePoints.size(); ++glyph)
      EXPECT_EQ(table.at(static_cast<int>(glyph)), std::set<char32_t>{font_.Image.CodePoints[glyph]}) << glyph;
  }
}

TEST_P(SetConsoleFont, Bdf2psfBuildsTheSameGlyphsFromOurBdfOfTheSet) {
  const ContainerOutcome bdf = EncodeBdf(font_.Image, font_.Face);
  const ContainerOutcome psf = EncodePsf(font_.Image, font_.Face, PsfVersion::Psf2);
  ASSERT_TRUE(bdf.Ok() && psf.Ok()) << bdf.Error << psf.Error;
  WriteBytes(dir_.File("font.bdf"), bdf.Bytes);
  std::string symbols;
  for (const char32_t cp : font_.Image.CodePoints) {
    char line[16];
    std::snprintf(line, sizeof line, "U+%04X\n", static_cast<unsigned>(cp));
    symbols += line;
  }
  WriteBytes(dir_.File("font.set"), std::vector<std::uint8_t>(symbols.begin(), symbols.end()));
  WriteBytes(dir_.File("none.equivalents"), {});
  // 512 is the size asked of bdf2psf here, where the fonts of a code page ask for 256.
  const ProgramRun built = RunProgram(FindProgram("bdf2psf"), {"--fb", dir_.File("font.bdf"), dir_.File("none.equivalents"),
                                                               dir_.File("font.set"), "512", dir_.File("theirs.psf")});
  ASSERT_EQ(built.Status, 0) << built.Err;
  EXPECT_EQ(built.Err, "");
  ReadFont ours;
  TheirFont theirs;
  std::string error;
  ASSERT_TRUE(ReadPsfStrictly({reinterpret_cast<const char*>(psf.Bytes.data()), psf.Bytes.size()}, ours, error)) << error;
  ASSERT_TRUE(ReadTheirs(ReadWholeFile(dir_.File("theirs.psf")), theirs));
  std::map<char32_t, int> position;
  for (const auto& [glyph, characters] : ExtractTable(dir_.File("theirs.psf"), dir_.File("theirs.table")))
    for (const char32_t cp : characters) position[cp] = glyph;
  const int width = std::min(ours.CellWidth, theirs.Width), height = std::min(ours.CellHeight, theirs.Height);
  int compared = 0;
  for (std::size_t glyph = 0; glyph < font_.Image.CodePoints.size(); ++glyph) {
    const char32_t cp = font_.Image.CodePoints[glyph];
    if (cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) continue;  // controls, which bdf2psf leaves out
    ASSERT_TRUE(position.contains(cp)) << CodePointText(cp);
    // Our glyphs are taken by their place in the set, theirs through the character.
    const ReadGlyph& a = ours.Glyphs[glyph];
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        wrong += (a.Pixels[static_cast<std::size_t>(y * a.Width + x)] != 0) != theirs.Ink(position[cp], x, y);
    EXPECT_EQ(wrong, 0) << CodePointText(cp);
    ++compared;
  }
  // Requires that the whole set was compared. A control among its characters would be skipped
  // above and make this count fall short, so the set used here must hold none.
  EXPECT_EQ(compared, static_cast<int>(font_.Image.CodePoints.size()));
}

INSTANTIATE_TEST_SUITE_P(Sets, SetConsoleFont,
                         testing::Values(SetConsoleCase{"DejaVuSansMono10", "DejaVu Sans Mono", 10, CellRule::AtLeastEm, false},
                                         SetConsoleCase{"TerminusStrike8x16", "Terminus", 12, CellRule::Tight, true}),
                         [](const testing::TestParamInfo<SetConsoleCase>& info) { return info.param.Name; });

}  // namespace
