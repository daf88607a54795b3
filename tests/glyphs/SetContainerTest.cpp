// SPDX-License-Identifier: MIT
// Every output written from a set of Unicode characters, on images made by
// hand: each writer's own handling of a set, read back by our strict readers,
// and the C array through a C compiler.
#include "Bdf.h"
#include "CArrayReader.h"
#include "CSource.h"
#include "CText.h"
#include "ContainerCheck.h"
#include "FontFile.h"
#include "FormatInput.h"
#include "GfxFont.h"
#include "LvglFont.h"
#include "OutputFormats.h"
#include "Psf.h"
#include "U8g2Font.h"
#include "U8x8Font.h"
#include "StrictReaders.h"

#include "FileBytes.h"
#include "Subprocess.h"
#include "TempDir.h"
#include "Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The view copies nothing and is valid only while the vector lives. Passing a temporary is fine as
// long as the view is used up within the same expression.
std::string_view Text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A set image with a pattern of its own in each glyph (a glyph whose
// character is a space stays blank), its ink boxes and advances measured.
FontImage SetImage(const std::vector<char32_t>& characters, int width, int height, int baseline, int inkShift = 0) {
  FontImage image;
  image.CellWidth = width;
  image.CellHeight = height;
  image.Codes = static_cast<int>(characters.size());
  image.CodePoints = characters;
  image.Baseline = baseline;
  image.InkShift = inkShift;
  // GlyphBytes follows from the cell's size, so the width and height have to be set before the
  // store is sized. A pixel takes one byte, row by row, and starts at 0.
  image.Pixels.assign(static_cast<std::size_t>(image.Codes) * image.GlyphBytes(), 0);
  for (int i = 0; i < image.Codes; ++i) {
    const char32_t cp = characters[static_cast<std::size_t>(i)];
    std::uint8_t* glyph = image.Glyph(i);
    // The loops leave margins that change with the index, so neighbouring glyphs get different ink
    // boxes. In an 8 by 8 cell glyph 0 may draw in rows 1 to 6 and columns 0 to 6, and glyph 1 in
    // rows 2 to 6 and columns 1 to 5. The x == y term puts a diagonal into the pattern.
    if (cp != U' ' && cp != 0x3000)
      for (int y = 1 + i % 3; y < height - 1; ++y)
        for (int x = i % 2; x < width - 1 - i % 4; ++x)
          glyph[y * width + x] = (x * 3 + y * 5 + i) % 4 == 0 || x == y ? 1 : 0;
    // The advance lies between 1 and the width and differs between neighbours: 1, 8, 15, 6 for the
    // first four glyphs of a cell 16 wide. The ink box is measured from the glyph just drawn, so
    // this has to come after the loops.
    image.Metrics.push_back({1 + (i * 7) % width, InkBoxOf(glyph, width, height)});
  }
  return image;
}

FaceDescription SetFace() {
  FaceDescription face;
  face.Family = "Hand Made";
  face.StyleName = "Regular";
  face.PointSize = 12;
  face.PixelSize = 16;
  face.EncodingName = "western";
  // The quotes and the line break are there on purpose: a BDF property has to escape the first and
  // cannot hold the second.
  face.Copyright = "Copyright (c) 2003 \"Hand\" Makers.\nAll rights reserved.";
  // The comment terminator inside the licence would close the opening comment of a C source early
  // if a writer copied it as it stands.
  face.License = "Permission is granted to use */ this font.";
  return face;
}

// Latin, Cyrillic, Greek, arrows, box drawing and one past the BMP.
const std::vector<char32_t> MixedSet{U' ', U'A', U'z', 0xE9, 0x3A9, 0x3C9, 0x410, 0x44F, 0x2190, 0x2193, 0x2500, 0x256C, 0x1F600};

struct SetCase {
  const char* Name;
  FontImage Image;
  // GoogleTest prints a parameter through this operator, so a failure shows the case's name and
  // not the image.
  friend std::ostream& operator<<(std::ostream& out, const SetCase& c) { return out << c.Name; }
};

std::vector<SetCase> SetCases() {
  // 300 characters, U+0020 to U+014B, are more than a table of 256 codes could hold.
  std::vector<char32_t> many;
  for (char32_t c = 0x20; c < 0x20 + 300; ++c) many.push_back(c);
  // The last character, U+1F600, is dropped for the case 8 pixels wide, since that is the width
  // PSF1 takes and its table cannot name a character past U+FFFD.
  std::vector<char32_t> basic(MixedSet.begin(), MixedSet.end() - 1);
  return {
      {"Mixed", SetImage(MixedSet, 16, 16, 12)},
      {"MixedCropped", CroppedImage(SetImage(MixedSet, 16, 16, 12))},
      {"MixedShifted", SetImage(MixedSet, 24, 16, 12, 3)},
      {"BasicPlaneEightWide", SetImage(basic, 8, 14, 10)},
      {"ThreeHundredEightWide", SetImage(many, 8, 12, 9)},
      {"OneCharacter", SetImage({0x416}, 16, 8, 6)},
  };
}

class EverySetOutput : public testing::TestWithParam<SetCase> {};

TEST_P(EverySetOutput, ReadsBackTheSetsCharactersAndPixels) {
  const FontImage& image = GetParam().Image;
  std::string error;
  // The span given for GFX starts at the set's lowest character and reaches 600 further, within 16
  // bits. For the mixed sets that is U+0020 to U+0278, which takes in the Latin and leaves out the
  // Greek and all above it.
  const int first = static_cast<int>(image.CodePoints.front());
  EXPECT_TRUE(CheckContainersRoundTrip(image, SetFace(), first, std::min(first + 600, 0xFFFF), error)) << error;
  // GFX over a span inside the set too: the set's other characters are left out.
  const int middle = static_cast<int>(image.CodePoints[image.CodePoints.size() / 2]);
  EXPECT_TRUE(CheckContainersRoundTrip(image, SetFace(), middle, middle, error)) << error;
}

INSTANTIATE_TEST_SUITE_P(Sets, EverySetOutput, testing::ValuesIn(SetCases()),
                         [](const testing::TestParamInfo<SetCase>& info) { return info.param.Name; });

TEST(SetBdf, NamesEachGlyphByItsCharacterAndCountsThem) {
  const FontImage image = SetImage(MixedSet, 16, 16, 12);
  const ContainerOutcome bdf = EncodeBdf(image, SetFace());
  ASSERT_TRUE(bdf.Ok()) << bdf.Error;
  ReadFont read;
  std::string error;
  ASSERT_TRUE(ReadBdfStrictly(Text(bdf.Bytes), read, error)) << error;
  ASSERT_EQ(read.Glyphs.size(), MixedSet.size());
  EXPECT_NE(Text(bdf.Bytes).find("\nCHARS 13\n"), std::string_view::npos);
  // The names follow the usual glyph naming: uni with four digits up to U+FFFF, and u with five
  // digits for the character past it.
  EXPECT_EQ(read.Glyphs[1].Name, "uni0041");
  EXPECT_EQ(read.Glyphs[6].Name, "uni0410");
  EXPECT_EQ(read.Glyphs[12].Name, "u1F600");
  EXPECT_EQ(read.Glyphs[12].Encoding, 0x1F600);
  EXPECT_EQ(read.Properties["DEFAULT_CHAR"], "32");
  EXPECT_NE(Text(bdf.Bytes).find("a set of 13 Unicode characters"), std::string_view::npos);
  EXPECT_EQ(Text(bdf.Bytes).find("U+F700"), std::string_view::npos);
}

TEST(SetBdf, DefaultCharIsTheSpaceElseABlankGlyphElseTheFirst) {
  // Each case takes away what the one before relied on. The second has no U+0020, but U+3000 is
  // blank in the image and is written in decimal as 12288. The third has no blank glyph at all, so
  // its first character, 'A' or 65, is used.
  const struct {
    std::vector<char32_t> Set;
    const char* Default;
  } cases[] = {{{U' ', U'A', U'B'}, "32"}, {{U'A', U'B', 0x3000}, "12288"}, {{U'A', U'B'}, "65"}};
  for (const auto& c : cases) {
    const ContainerOutcome bdf = EncodeBdf(SetImage(c.Set, 8, 8, 6), SetFace());
    ReadFont read;
    std::string error;
    ASSERT_TRUE(ReadBdfStrictly(Text(bdf.Bytes), read, error)) << error;
    EXPECT_EQ(read.Properties["DEFAULT_CHAR"], c.Default);
  }
}

// Most font licences want the notice kept in what is made of the font.
TEST(Notice, EveryTextContainerCarriesTheFacesCopyrightAndLicence) {
  const FaceDescription face = SetFace();
  const std::string_view comment = " *\n"
                                   " * Copyright: Copyright (c) 2003 \"Hand\" Makers.\n"
                                   " *            All rights reserved.\n"
                                   " * License:   Permission is granted to use * / this font.\n"
                                   " */";
  // One set has a gap between 'B' and U+00E9 and the other has none. Both stay below U+0100,
  // because the u8x8 writer takes codes up to 0xFF only.
  for (const FontImage& image : {SetImage({U'A', U'B', 0xE9}, 8, 8, 6), SetImage({U'a', U'b'}, 8, 8, 6)}) {
    const ContainerOutcome bdf = EncodeBdf(image, face);
    ReadFont read;
    std::string error;
    ASSERT_TRUE(ReadBdfStrictly(Text(bdf.Bytes), read, error)) << error;
    // The property is a single line, so the line break has become a space, while the quotes come
    // back from the reader unchanged.
    EXPECT_EQ(read.Properties["COPYRIGHT"], "Copyright (c) 2003 \"Hand\" Makers. All rights reserved.");
    // BDF has no C comments, so here the terminator is kept as the licence has it.
    EXPECT_EQ(read.Properties["NOTICE"], "Permission is granted to use */ this font.");

    const int first = static_cast<int>(image.CodePoints.front()), last = static_cast<int>(image.CodePoints.back());
    const std::pair<const char*, ContainerOutcome> sources[] = {
        {"gfx", EncodeGfx(image, face, "font", {first, last})},
        {"lvgl", EncodeLvgl(image, face, "font")},
        {"u8g2", EncodeU8g2(image, face, "font")},
        {"u8x8", EncodeU8x8(image, face, "font", {first, last})},
    };
    for (const auto& [format, source] : sources) {
      ASSERT_TRUE(source.Ok()) << format << ": " << source.Error;
      // In the opening comment, which ends right after it.
      const std::size_t at = Text(source.Bytes).find(comment);
      EXPECT_NE(at, std::string_view::npos) << format << ":\n" << Text(source.Bytes).substr(0, 1500);
      // The expected text ends with the three characters of the terminator, so its start must lie
      // its own length, less 3, before the first terminator in the source. With a text of 200
      // characters and the first terminator at 297, that is 100. This proves that the notice
      // closes the opening comment and not a later one.
      EXPECT_EQ(at, Text(source.Bytes).find(" */") - comment.size() + 3) << format;
    }
  }
  CSourceHeader header{"Hand Made Regular", 12, 16, "regular", "western", {}, 8, 8};
  header.Copyright = face.Copyright;
  header.License = face.License;
  const std::vector<std::uint8_t> bytes = FormatCSource("font", header, std::vector<std::uint8_t>(2048));
  EXPECT_NE(Text(bytes).find(comment), std::string_view::npos) << Text(bytes);
  // No notice, no lines for it.
  header.Copyright.clear();
  header.License.clear();
  EXPECT_EQ(Text(FormatCSource("font", header, std::vector<std::uint8_t>(2048))).find("Copyright"),
            std::string_view::npos);
}

TEST(Notice, ALongNoticeWrapsInsideTheComment) {
  // The text has 150 characters and a line has room for 64, which is 78 less the prefix of 14, so
  // it cannot take fewer than three lines.
  const std::string words = "Bitstream Vera is a trademark of Bitstream, Inc. DejaVu changes are in public domain. "
                            "Glyphs imported from Arev fonts are (c) Tavmjong Bah (see below)";
  const std::string lines = NoticeCommentLines(words, "");
  std::istringstream in(lines);
  int count = 0;
  // The count goes up after the body has run, so it is 0 on the first line, the only one that
  // carries the label; the others are indented to the same column.
  for (std::string line; std::getline(in, line); ++count) {
    EXPECT_LE(line.size(), 78u) << line;
    EXPECT_TRUE(line.starts_with(count == 0 ? " * Copyright: Bitstream" : " *            ")) << line;
  }
  EXPECT_EQ(count, 3);
  EXPECT_EQ(NoticeCommentLines("", ""), "");
}

// The writers that crop read a glyph through one accessor, so an image that
// keeps only the ink boxes writes the same files as one that keeps cells.
TEST(CroppedImage, CroppingWritersWriteTheSameBytesAndTheOthersRefuse) {
  const std::vector<char32_t> basic(MixedSet.begin(), MixedSet.end() - 1);
  // The first image has the width PSF1 accepts; the second is wider and has an ink shift, which
  // the cropped form has to carry through as well.
  for (const FontImage& dense : {SetImage(basic, 8, 16, 12), SetImage(basic, 24, 16, 12, 3)}) {
    const FontImage cropped = CroppedImage(dense);
    ASSERT_TRUE(cropped.Cropped());
    ASSERT_TRUE(cropped.PixelsMatch());
    // A smaller store shows that the margins were really dropped; otherwise both forms would match
    // trivially.
    EXPECT_LT(cropped.Pixels.size(), dense.Pixels.size());
    // The loop runs over the registered formats, so a format added to the list is checked here
    // against its own Crops flag.
    for (const FormatSpec& format : OutputFormats()) {
      const ContainerOutcome fromCells = format.Encode(FormatInput{.Image = dense});
      const ContainerOutcome fromInk = format.Encode(FormatInput{.Image = cropped});
      // PSF1 holds only the cell 8 pixels wide, in either form, and u8x8 only codes up to 0xFF.
      ASSERT_TRUE(fromCells.Ok() || (format.Name == "psf1" && dense.CellWidth != 8) ||
                  (format.Name == "u8x8" && dense.CodePoints.back() > 0xFF))
          << format.Name << ": " << fromCells.Error;
      // A writer that crops has to give identical bytes from either form. One that needs whole
      // cells has to refuse the cropped image and return no bytes, because its store cannot be
      // indexed as cells.
      if (format.Crops) {
        EXPECT_TRUE(fromInk.Ok()) << format.Name << ": " << fromInk.Error;
        EXPECT_EQ(fromInk.Bytes, fromCells.Bytes) << format.Name;
      } else {
        EXPECT_FALSE(fromInk.Ok()) << format.Name;
        EXPECT_TRUE(fromInk.Bytes.empty()) << format.Name;
      }
    }
  }
}

TEST(CroppedImage, AStoreThatDisagreesWithItsBoxesIsRefused) {
  FontImage image = CroppedImage(SetImage(MixedSet, 16, 16, 12));
  // One start moved by a single byte leaves the store's size right but no longer agrees with the
  // ink boxes.
  image.InkStarts[3] += 1;
  EXPECT_FALSE(image.PixelsMatch());
  EXPECT_FALSE(EncodeBdf(image, SetFace()).Ok());
  image = CroppedImage(SetImage(MixedSet, 16, 16, 12));
  // Here the starts and boxes are untouched and the store is one byte short. The writer has to
  // refuse even though the span asked for covers only three of the set's characters.
  image.Pixels.pop_back();
  EXPECT_FALSE(EncodeGfx(image, SetFace(), "font", {0x20, 0x7E}).Ok());
}

TEST(SetPsf, Psf1TakesUpTo512GlyphsAndRefusesWhatItsTableCannotName) {
  std::vector<char32_t> set;
  for (char32_t c = 0x20; c < 0x20 + 300; ++c) set.push_back(c);
  const ContainerOutcome psf = EncodePsf(SetImage(set, 8, 12, 9), SetFace(), PsfVersion::Psf1);
  ASSERT_TRUE(psf.Ok()) << psf.Error;
  // Byte 2 of a PSF1 header is its mode: the file has a Unicode table and 512 glyphs, not 256.
  EXPECT_EQ(psf.Bytes[2], Psf1HasTable | Psf1Has512);
  // PSF1 holds either 256 or 512 glyphs, so 300 are padded to 512. After the 4 header bytes come
  // 512 glyphs of 12 rows, then 4 bytes for each of the 300 characters (the character and a
  // separator) and a separator of 2 bytes for each of the 212 padding glyphs: 7772 in all.
  EXPECT_EQ(psf.Bytes.size(), 4u + 512u * 12u + 300u * 4u + 212u * 2u);

  // The set grows from 300 to 513 characters, one past the limit.
  for (char32_t c = 0x20 + 300; c < 0x20 + 513; ++c) set.push_back(c);
  const ContainerOutcome many = EncodePsf(SetImage(set, 8, 12, 9), SetFace(), PsfVersion::Psf1);
  EXPECT_FALSE(many.Ok());
  EXPECT_TRUE(many.Bytes.empty());
  EXPECT_EQ(many.Error, "PSF1 holds at most 512 glyphs, and the set has 513 characters");
  // The limit is PSF1's own: the same set is written as PSF2.
  EXPECT_TRUE(EncodePsf(SetImage(set, 8, 12, 9), SetFace(), PsfVersion::Psf2).Ok());

  const ContainerOutcome beyond = EncodePsf(SetImage({U'A', 0x1F600}, 8, 12, 9), SetFace(), PsfVersion::Psf1);
  EXPECT_FALSE(beyond.Ok());
  EXPECT_TRUE(beyond.Bytes.empty());
  EXPECT_EQ(beyond.Error, "PSF1's table holds characters up to U+FFFD only, and the set holds U+1F600");
}

TEST(SetPsf, Psf2WarnsOfMoreGlyphsThanTheConsoleLoads) {
  std::vector<char32_t> set;
  for (char32_t c = 0x20; c < 0x20 + 513; ++c) set.push_back(c);
  const ContainerOutcome psf = EncodePsf(SetImage(set, 8, 12, 9), SetFace(), PsfVersion::Psf2);
  ASSERT_TRUE(psf.Ok()) << psf.Error;
  EXPECT_NE(std::find(psf.Warnings.begin(), psf.Warnings.end(),
                      "the PSF2 font has 513 glyphs, more than the 512 that the console loads"),
            psf.Warnings.end());
  // Exactly 512 glyphs must give no warning, so the limit is inclusive.
  set.pop_back();
  EXPECT_TRUE(EncodePsf(SetImage(set, 8, 12, 9), SetFace(), PsfVersion::Psf2).Warnings.empty());
}

TEST(SetGfx, RunsFromTheLowestCharacterToTheHighestWithEmptyGlyphsBetween) {
  const FontImage image = SetImage({U'A', 0x410, 0x416}, 8, 8, 6);
  const ContainerOutcome gfx = EncodeGfx(image, SetFace(), "font", {'A', 0x416});
  ASSERT_TRUE(gfx.Ok()) << gfx.Error;
  ReadFont read;
  std::string error;
  ASSERT_TRUE(ReadGfxStrictly(Text(gfx.Bytes), read, error)) << error;
  EXPECT_EQ(read.First, 'A');
  EXPECT_EQ(read.Last, 0x416);
  // From U+0041 to U+0416 there are 982 entries, though the set has only three characters; the
  // others are there because GFX finds a glyph by its distance from the first.
  ASSERT_EQ(read.Glyphs.size(), 0x416u - 'A' + 1);
  // The closing fields are the first character, the last and the line advance, here the cell
  // height of 8.
  EXPECT_NE(Text(gfx.Bytes).find("(GFXglyph *)fontGlyphs, 0x0041, 0x0416, 8};"), std::string_view::npos);
  EXPECT_NE(Text(gfx.Bytes).find("}, /* U+0042, none */"), std::string_view::npos);
  EXPECT_NE(Text(gfx.Bytes).find("}, /* U+0416 '\u0416' */"), std::string_view::npos);
}

TEST(SetGfx, ASpanPastSixteenBitsOrABitmapPastItsOffsetsIsRefusedNamingTheLimit) {
  // U+10000 is the lowest character that 16 bits cannot hold.
  const ContainerOutcome beyond = EncodeGfx(SetImage({U'A', 0x10000}, 8, 8, 6), SetFace(), "font", {'A', 0x10000});
  EXPECT_FALSE(beyond.Ok());
  EXPECT_TRUE(beyond.Bytes.empty());
  EXPECT_EQ(beyond.Error,
            "the GFX font does not fit its fields: its characters run to U+10000, past the U+FFFF that the 16-bit "
            "first and last hold");
  // 2100 glyphs of 62 ink-packed bytes each: past 65536.
  std::vector<char32_t> set;
  for (char32_t c = 0x4E00; c < 0x4E00 + 2100; ++c) set.push_back(c);
  // The span ends at U+5633, well within 16 bits, so the refusal can only come from the bitmap:
  // 2100 times 62 is 130200 bytes, about twice what the offsets reach.
  const ContainerOutcome large = EncodeGfx(SetImage(set, 24, 24, 20), SetFace(), "font", {0x4E00, 0x4E00 + 2099});
  EXPECT_FALSE(large.Ok());
  EXPECT_TRUE(large.Bytes.empty());
  EXPECT_NE(large.Error.find("more than the 65536 that 16-bit offsets reach"), std::string::npos) << large.Error;
}

// The headerless file holds one record per character, in code point order,
// in every layout.
TEST(SetHeaderless, HoldsARecordPerCharacterInEveryLayout) {
  const FontImage image = SetImage(MixedSet, 16, 16, 12);
  for (const LayoutSpec& layout : Layouts()) {
    const ContainerOutcome file = FindFormat("bin")->Encode(FormatInput{.Image = image, .Layout = layout.Id});
    ASSERT_TRUE(file.Ok()) << file.Error;
    // A 16 by 16 record takes 32 bytes, so the 13 characters make 416 bytes with no header or
    // table around them.
    ASSERT_EQ(file.Bytes.size(), MixedSet.size() * FontRecordSize(16, 16)) << layout.Name;
    std::vector<std::uint8_t> pixels(image.Pixels.size());
    // Decoding with the same layout has to restore the pixels exactly; the size alone would not
    // show records in the wrong order.
    DecodeLayout(file.Bytes.data(), image.Codes, 16, 16, layout.Id, pixels.data());
    EXPECT_EQ(pixels, image.Pixels) << layout.Name;
  }
}

// "font_rows_lsb".
std::string ArrayNameOf(const LayoutSpec& layout) {
  // Hyphens of the layout's name become underscores, since the result has to be a C identifier. It
  // also serves as the file's name and as the stem of the arrays declared beside the glyphs.
  std::string name = "font_" + std::string(layout.Name);
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

// Firmware finds a character's record by a binary search of the table of
// code points the C source declares beside the glyphs, in every layout.
TEST(SetCArray, FirmwareFindsEachCharactersRecordByBinarySearch) {
  // A machine without a C compiler fails this test instead of skipping it.
  const std::string compiler = FindProgram("cc");
  ASSERT_FALSE(compiler.empty());
  const FontImage image = SetImage(MixedSet, 16, 16, 12);
  TempDir dir;
  std::string program = "#include <stdio.h>\n";
  std::string calls;
  for (const LayoutSpec& layout : Layouts()) {
    const std::string name = ArrayNameOf(layout);
    const ContainerOutcome source = FindFormat("c")->Encode(
        FormatInput{.Image = image, .Layout = layout.Id, .Widths = true, .ArrayName = name});
    ASSERT_TRUE(source.Ok()) << source.Error;
    CArray read;
    std::string error;
    ASSERT_TRUE(ReadCArrayStrictly(Text(source.Bytes), read, error)) << error;
    EXPECT_EQ(read.Name, name);
    EXPECT_EQ(read.Bytes, EncodeLayout(image, layout.Id));
    EXPECT_EQ(read.CodePoints, MixedSet);
    ASSERT_EQ(read.Widths.size(), MixedSet.size());
    for (std::size_t i = 0; i < MixedSet.size(); ++i) EXPECT_EQ(read.Widths[i], image.Metrics[i].Advance);
    ASSERT_TRUE(WriteWholeFile(dir.File(name + ".c"), Text(source.Bytes)));
    // The sources are included into one main.c and share a translation unit, so the layouts need
    // names of their own for their arrays.
    program += "#include \"" + name + ".c\"\n";
    calls += "  Print(\"" + name + "\", " + name + ", " + name + "_codepoints, " + name + "_codepoint_count, " + name +
             "_widths);\n";
  }
  // The search narrows to the first code point not below the query. For 0x42 it tries indexes 6,
  // 3, 1 and 2 and stops at 2, which is 'z', so there is no record. For 0x1F601 it ends at 13, the
  // count, which is why the program tests low against count before it reads the entry.
  program += R"(
static const unsigned queries[] = {0x20, 0x41, 0x42, 0x3A9, 0x44F, 0x2500, 0x1F600, 0x1F601};
static void Print(const char *name, const unsigned char *font, const uint32_t *points, uint32_t count,
                  const unsigned char *widths) {
  for (unsigned q = 0; q < sizeof queries / sizeof queries[0]; ++q) {
    uint32_t low = 0, high = count;
    while (low < high) {
      const uint32_t mid = low + (high - low) / 2;
      if (points[mid] < queries[q]) low = mid + 1; else high = mid;
    }
    printf("%s %X", name, queries[q]);
    if (low < count && points[low] == queries[q]) {
      printf(" %u:", widths[low]);
      for (unsigned i = 0; i < 32; ++i) printf(" %02X", font[low * 32 + i]);
    } else {
      printf(" none");
    }
    printf("\n");
  }
}
int main(void) {
)" + calls + "  return 0;\n}\n";
  ASSERT_TRUE(WriteWholeFile(dir.File("main.c"), program));
  // Warnings count as errors under strict C99, so the generated sources have to compile without a
  // single one.
  const ProgramRun built = RunProgram(compiler, {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-o",
                                                 dir.File("lookup"), dir.File("main.c")});
  ASSERT_EQ(built.Status, 0) << built.Err;
  const ProgramRun ran = RunProgram(dir.File("lookup"), {});
  ASSERT_EQ(ran.Status, 0) << ran.Err;

  std::string expected;
  for (const LayoutSpec& layout : Layouts()) {
    const std::vector<std::uint8_t> records = EncodeLayout(image, layout.Id);
    const std::string name = ArrayNameOf(layout);
    // This list has to stay the same as the queries array in the program above, in values and in
    // order, because the two outputs are compared as one string.
    for (const unsigned query : {0x20u, 0x41u, 0x42u, 0x3A9u, 0x44Fu, 0x2500u, 0x1F600u, 0x1F601u}) {
      char line[64];
      std::snprintf(line, sizeof line, "%s %X", name.c_str(), query);
      expected += line;
      // The expected answer comes from a plain linear search of the set, so it does not share a
      // mistake with the binary search under test.
      const auto at = std::find(MixedSet.begin(), MixedSet.end(), static_cast<char32_t>(query));
      if (at == MixedSet.end()) {
        expected += " none\n";
        continue;
      }
      // One index serves the set, the metrics and the records, as it does in the C program.
      const auto i = static_cast<std::size_t>(at - MixedSet.begin());
      expected += " " + std::to_string(image.Metrics[i].Advance) + ":";
      for (std::size_t b = 0; b < 32; ++b) {
        std::snprintf(line, sizeof line, " %02X", records[i * 32 + b]);
        expected += line;
      }
      expected += "\n";
    }
  }
  EXPECT_EQ(ran.Out, expected);
}

}  // namespace

namespace {

// X's and netpbm's readers take lines of about 1023 bytes: a licence of pages
// is cut short in its property, and kept whole in the comments.
TEST(Notice, ALicenceTooLongForALineIsCutInItsPropertyAndKeptWholeInComments) {
  FaceDescription face = SetFace();
  std::string paragraph;
  // Each sentence has 40 or 41 characters, so a paragraph comes to 1630, too long for one property
  // line even before the paragraphs are joined. The numbers mark the words, so a missing piece can
  // be told.
  for (int i = 0; i < 40; ++i) paragraph += "Permission \"is\" hereby granted, word " + std::to_string(i) + ". ";
  face.License = paragraph + "\n\n" + paragraph + "\nLast line.";
  const ContainerOutcome bdf = EncodeBdf(SetImage({U'A', U'B'}, 8, 8, 6), face);
  ReadFont read;
  std::string error;
  ASSERT_TRUE(ReadBdfStrictly(Text(bdf.Bytes), read, error)) << error;
  const std::string& notice = read.Properties["NOTICE"];
  EXPECT_TRUE(notice.starts_with("Permission \"is\" hereby granted, word 0.")) << notice;
  EXPECT_TRUE(notice.ends_with(" ...")) << notice;
  // The lower bound keeps the cut near the line limit; a property cut after a few words would also
  // end in dots.
  EXPECT_GT(notice.size(), 800u);
  // The comments hold every word, the paragraphs apart.
  std::string comments;
  std::istringstream lines{std::string(Text(bdf.Bytes))};
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("COMMENT")) continue;
    // The width is checked only from the line after the heading, because the heading is added to
    // the collected text after this test. Comments further up are not held to 78 columns.
    if (comments.find("in full") != std::string::npos) {
      EXPECT_LE(Columns(line), 78u) << line;
    }
    comments += line + "\n";
  }
  EXPECT_NE(comments.find("COMMENT The face's licence in full:\nCOMMENT Permission \"is\" hereby granted, word 0."),
            std::string::npos)
      << comments;
  // The blank line between the paragraphs has to survive as a bare COMMENT line.
  EXPECT_NE(comments.find("word 39.\nCOMMENT\nCOMMENT Permission"), std::string::npos) << comments;
  EXPECT_NE(comments.find("word 39.\nCOMMENT Last line.\n"), std::string::npos) << comments;
  EXPECT_EQ(comments.find("copyright in full"), std::string::npos);
}

TEST(SetBdf, WarnsOfCharactersPastTheBasicPlaneThatX11CannotEncode) {
  const ContainerOutcome bdf = EncodeBdf(SetImage({U'A', 0x1D400, 0x1F600}, 8, 8, 6), SetFace());
  ASSERT_TRUE(bdf.Ok()) << bdf.Error;
  ASSERT_EQ(bdf.Warnings.size(), 1u);
  // Both characters past U+FFFF are counted in one warning, which names the lower of them.
  EXPECT_EQ(bdf.Warnings[0], "the BDF font holds 2 characters past U+FFFF (from U+1D400), which X11's 16-bit fonts "
                             "cannot encode: bdftopcf reports each and leaves it unencoded");
  // U+FFFD still fits 16 bits, so this set must give no warning.
  EXPECT_TRUE(EncodeBdf(SetImage({U'A', 0xFFFD}, 8, 8, 6), SetFace()).Warnings.empty());
}

}  // namespace
