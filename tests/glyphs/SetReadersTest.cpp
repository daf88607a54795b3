// SPDX-License-Identifier: MIT
// A set's BDF through readers we did not write: bdftopcf converts it,
// FreeType finds every character in the BDF and the PCF with the captured
// bitmap, fonttosfnt makes an OTB whose character map is the set, and
// pbmtext sets a line of Cyrillic and Greek in it as the glyphs placed at
// their advances.
#include "Bdf.h"
#include "ContainerFonts.h"
#include "FileBytes.h"
#include "StrictReaders.h"
#include "Subprocess.h"
#include "TempDir.h"
#include "Tools.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Hex(char32_t c) { return CodePointText(c); }

std::string_view Text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

struct SetFontCase {
  const char* Name;
  const char* Family;
  int Points;
  TFontStyles Style;
  bool All;  // every character the face maps, else ProofSet()
  friend std::ostream& operator<<(std::ostream& out, const SetFontCase& c) { return out << c.Name; }
};

class SetBdf : public testing::TestWithParam<SetFontCase> {
protected:
  void SetUp() override {
    const SetFontCase& c = GetParam();
    font_ = CaptureSetFont(c.Family, c.Points, c.Style, c.All ? std::vector<char32_t>{} : ProofSet(), true);
    ASSERT_GT(font_.Image.Codes, 0);
    const ContainerOutcome bdf = EncodeBdf(font_.Image, font_.Face);
    ASSERT_TRUE(bdf.Ok()) << bdf.Error;
    ASSERT_TRUE(WriteWholeFile(dir_.File("font.bdf"), Text(bdf.Bytes)));
  }
  // The characters a 16-bit X font can encode.
  [[nodiscard]] std::vector<char32_t> BasicPlane() const {
    std::vector<char32_t> characters;
    for (const char32_t c : font_.Image.CodePoints)
      if (c <= 0xFFFF) characters.push_back(c);
    return characters;
  }
  ContainerFont font_;
  TempDir dir_;
};

// FreeType's reading of a bitmap font file: every character of `expected`
// is in its map, which holds no other, and each glyph is the capture's.
void ExpectFreeTypeReads(const std::string& file, const FontImage& image, const std::vector<char32_t>& expected) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0) << file;
  ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);
  ASSERT_GT(face->num_fixed_sizes, 0);
  ASSERT_EQ(FT_Select_Size(face, 0), 0);
  std::vector<char32_t> mapped;
  FT_UInt index = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index))
    mapped.push_back(static_cast<char32_t>(c));
  EXPECT_EQ(mapped, expected) << file;
  int wrong = 0;
  for (const char32_t c : expected) {
    const auto at = std::lower_bound(image.CodePoints.begin(), image.CodePoints.end(), c);
    ASSERT_TRUE(at != image.CodePoints.end() && *at == c);
    const int glyph = static_cast<int>(at - image.CodePoints.begin());
    const FT_UInt found = FT_Get_Char_Index(face, c);
    ASSERT_NE(found, 0u) << Hex(c) << " in " << file;
    ASSERT_EQ(FT_Load_Glyph(face, found, FT_LOAD_DEFAULT), 0) << Hex(c);
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const GlyphMetrics& metrics = image.Metrics[static_cast<std::size_t>(glyph)];
    EXPECT_EQ(slot->advance.x >> 6, metrics.Advance) << Hex(c);
    // Ink as points from the origin, x right and y up: a character-cell
    // font's bitmaps come padded to the font's box.
    std::vector<std::pair<int, int>> theirs, ours;
    ASSERT_TRUE(bitmap.pixel_mode == FT_PIXEL_MODE_MONO || bitmap.rows == 0) << Hex(c);
    for (unsigned y = 0; y < bitmap.rows; ++y)
      for (unsigned x = 0; x < bitmap.width; ++x)
        if ((bitmap.buffer[static_cast<int>(y) * bitmap.pitch + static_cast<int>(x / 8)] & (0x80 >> (x % 8))) != 0)
          theirs.emplace_back(slot->bitmap_left + static_cast<int>(x), slot->bitmap_top - static_cast<int>(y));
    const InkBox& ink = metrics.Ink;
    const InkRows rows = image.GlyphInk(glyph);
    for (int y = 0; y < ink.Height && !ink.Empty(); ++y)
      for (int x = 0; x < ink.Width; ++x)
        if (rows.Row(y)[x] != 0) ours.emplace_back(ink.Left - image.InkShift + x, image.Baseline - ink.Top - y);
    wrong += theirs != ours ? 1 : 0;
    EXPECT_EQ(theirs, ours) << Hex(c) << " in " << file;
  }
  EXPECT_EQ(wrong, 0) << file;
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST_P(SetBdf, BdftopcfConvertsItAndFreeTypeFindsEveryCharacterInBothAsCaptured) {
  ASSERT_FALSE(FindProgram("bdftopcf").empty());
  const ProgramRun pcf = RunProgram(FindProgram("bdftopcf"), {"-o", dir_.File("font.pcf"), dir_.File("font.bdf")});
  ASSERT_EQ(pcf.Status, 0) << pcf.Err;
  EXPECT_EQ(pcf.Out, "");
  // X's fonts are of 16-bit codes: bdftopcf says so of each character past
  // U+FFFF, and of nothing else.
  std::istringstream messages(pcf.Err);
  std::size_t tooLarge = 0;
  for (std::string line; std::getline(messages, line); ++tooLarge)
    EXPECT_NE(line.find("has encoding too large"), std::string::npos) << line;
  EXPECT_EQ(tooLarge, font_.Image.CodePoints.size() - BasicPlane().size());
  ExpectFreeTypeReads(dir_.File("font.bdf"), font_.Image, font_.Image.CodePoints);
  ExpectFreeTypeReads(dir_.File("font.pcf"), font_.Image, BasicPlane());
}

TEST_P(SetBdf, FonttosfntMakesAnOtbWhoseCharacterMapIsTheSet) {
  for (const char* tool : {"fonttosfnt", "/usr/bin/python3"}) ASSERT_FALSE(FindProgram(tool).empty()) << tool;
  const ProgramRun otb = RunProgram(FindProgram("fonttosfnt"), {"-o", dir_.File("font.otb"), dir_.File("font.bdf")});
  ASSERT_EQ(otb.Status, 0) << otb.Err;
  EXPECT_EQ(otb.Out + otb.Err, "");
  // fontTools, Debian's python3-fonttools, prints the map's characters.
  const ProgramRun read = RunProgram(
      "/usr/bin/python3",
      {"-c", "import sys\nfrom fontTools.ttLib import TTFont\n"
             "print(' '.join('%X' % c for c in sorted(TTFont(sys.argv[1]).getBestCmap())))",
       dir_.File("font.otb")});
  ASSERT_EQ(read.Status, 0) << read.Err;
  std::string expected;
  // fonttosfnt writes the map of format 4, which holds the Basic Multilingual Plane.
  for (const char32_t c : BasicPlane()) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(c));
    expected += (expected.empty() ? "" : " ") + std::string(hex);
  }
  EXPECT_EQ(read.Out, expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Sets, SetBdf,
    testing::Values(SetFontCase{"DejaVuSans12", "DejaVu Sans", 12, {}, false},
                    SetFontCase{"DejaVuSerifItalic11", "DejaVu Serif", 11, TFontStyles{fsItalic}, false},
                    SetFontCase{"LiberationMonoBold10", "Liberation Mono", 10, TFontStyles{fsBold}, false},
                    SetFontCase{"DejaVuSansAll12", "DejaVu Sans", 12, {}, true}),
    [](const testing::TestParamInfo<SetFontCase>& info) { return info.param.Name; });

// A PBM image of P4 rows, one bit a pixel, most significant first.
struct Pbm {
  int Width = 0, Height = 0;
  std::string Bits;
  [[nodiscard]] bool Ink(int x, int y) const {
    const auto rowBytes = static_cast<std::size_t>((Width + 7) / 8);
    return (static_cast<unsigned char>(Bits[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x / 8)]) &
            (0x80u >> (x % 8))) != 0;
  }
};

bool ReadPbm(const std::string& bytes, Pbm& pbm) {
  std::istringstream in(bytes);
  std::string magic;
  if (!(in >> magic >> pbm.Width >> pbm.Height) || magic != "P4") return false;
  in.get();
  pbm.Bits.assign(std::istreambuf_iterator<char>(in), {});
  return pbm.Bits.size() == static_cast<std::size_t>((pbm.Width + 7) / 8) * static_cast<std::size_t>(pbm.Height);
}

TEST(SetBdfPbmtext, SetsALineOfCyrillicAndGreekAsTheGlyphsPlacedAtTheirAdvances) {
  ASSERT_FALSE(FindProgram("pbmtext").empty());
  // --show's glyphs, the whole cells, and the BDF of the same capture.
  const ContainerFont font = CaptureSetFont("DejaVu Sans", 12, {}, ProofSet(), false);
  ASSERT_GT(font.Image.Codes, 0);
  const FontImage& image = font.Image;
  const ContainerOutcome bdf = EncodeBdf(image, font.Face);
  ASSERT_TRUE(bdf.Ok()) << bdf.Error;
  const TempDir dir;
  ASSERT_TRUE(WriteWholeFile(dir.File("font.bdf"), Text(bdf.Bytes)));
  const std::u32string line = U"Съешь же ещё этих мягких булок: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία";
  std::string utf8;
  for (const char32_t c : line) AppendUtf8(utf8, c);
  ASSERT_TRUE(WriteWholeFile(dir.File("line.txt"), utf8));
  const ProgramRun run = RunProgram("/bin/sh", {"-c", "pbmtext -font \"$0\" -wchar -nomargins < \"$1\" > \"$2\"",
                                                dir.File("font.bdf"), dir.File("line.txt"), dir.File("line.pbm")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  Pbm pbm;
  ASSERT_TRUE(ReadPbm(ReadWholeFile(dir.File("line.pbm")), pbm));

  // The cells side by side, each origin at the sum of the advances before it.
  // pbmtext's rows run from the top of the font's box to its bottom, and
  // without margins its columns from the first glyph's ink (or its origin,
  // whichever lies further left) to the last ink or origin of the line.
  ReadFont read;
  std::string error;
  ASSERT_TRUE(ReadBdfStrictly(Text(bdf.Bytes), read, error)) << error;
  std::vector<int> glyphs;
  int pen = 0, left = 0, right = 0;
  for (const char32_t c : line) {
    const auto at = std::lower_bound(image.CodePoints.begin(), image.CodePoints.end(), c);
    ASSERT_TRUE(at != image.CodePoints.end() && *at == c) << Hex(c);
    glyphs.push_back(static_cast<int>(at - image.CodePoints.begin()));
    const GlyphMetrics& metrics = image.Metrics[static_cast<std::size_t>(glyphs.back())];
    const int inkLeft = metrics.Ink.Left - image.InkShift, inkRight = inkLeft + metrics.Ink.Width;
    if (glyphs.size() == 1 && !metrics.Ink.Empty()) left = std::min(left, inkLeft);
    right = std::max(right, pen + (metrics.Ink.Empty() ? 0 : inkRight));
    pen += metrics.Advance;
  }
  ASSERT_EQ(pbm.Width, right - left);
  const int boxTop = image.Baseline - (read.BoxBottom + read.BoxHeight);  // the cell's row of the box's top
  ASSERT_EQ(pbm.Height, read.BoxHeight);
  std::vector<std::uint8_t> expected(static_cast<std::size_t>(pbm.Width) * static_cast<std::size_t>(pbm.Height), 0);
  pen = 0;
  for (const int glyph : glyphs) {
    for (int y = 0; y < image.CellHeight; ++y)
      for (int x = 0; x < image.CellWidth; ++x) {
        if (image.Glyph(glyph)[y * image.CellWidth + x] == 0) continue;
        const int px = pen + x - image.InkShift - left, py = y - boxTop;
        ASSERT_TRUE(px >= 0 && px < pbm.Width && py >= 0 && py < pbm.Height) << "ink outside the line";
        expected[static_cast<std::size_t>(py) * static_cast<std::size_t>(pbm.Width) + static_cast<std::size_t>(px)] = 1;
      }
    pen += image.Metrics[static_cast<std::size_t>(glyph)].Advance;
  }
  int wrong = 0;
  for (int y = 0; y < pbm.Height; ++y)
    for (int x = 0; x < pbm.Width; ++x)
      wrong += pbm.Ink(x, y) != (expected[static_cast<std::size_t>(y) * static_cast<std::size_t>(pbm.Width) +
                                          static_cast<std::size_t>(x)] != 0)
                   ? 1
                   : 0;
  EXPECT_EQ(wrong, 0);
}

}  // namespace
