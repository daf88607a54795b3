// SPDX-License-Identifier: MIT
#include "CArrayReader.h"
#include "CNames.h"
#include "CSource.h"
#include "FontFile.h"
#include "GfxFont.h"
#include "OutputFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The bytes of the array, read strictly.
std::vector<std::uint8_t> ArrayBytes(const std::string& source) {
  CArray array;
  std::string error;
  // A non-fatal check, since gtest's ASSERT macros return without a value and so need a void
  // function; after a failed read the caller still gets whatever the reader left in Bytes.
  EXPECT_TRUE(ReadCArrayStrictly(source, array, error)) << error;
  return array.Bytes;
}

TEST(CSource, HoldsTheFileBytesUnderADescribingComment) {
  // 4096 bytes: 256 codes times the 16 bytes of a 16 x 8 cell at one bit a pixel, which are 2 byte
  // columns of 8 rows.
  std::vector<std::uint8_t> file(32 * 16 * 8);
  // As 7 is odd, each run of 256 bytes holds every value once, so a byte dropped, doubled or moved
  // to a neighbouring place changes the array.
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 7);
  const CSourceHeader header{"DejaVu Sans Book", 8, 11, "bold underline", "western", DEFAULT_CHARSET, 16, 8};
  const std::vector<std::uint8_t> bytes = FormatCSource("font_16x8", header, file);
  const std::string source(bytes.begin(), bytes.end());

  // Cut at the first comment end, so the texts sought below must stand in the opening comment and
  // not in the ones beside the rows.
  const std::string comment = source.substr(0, source.find("*/"));
  EXPECT_NE(comment.find("DejaVu Sans Book"), std::string::npos);
  EXPECT_NE(comment.find("8 pt, 11 px"), std::string::npos);
  EXPECT_NE(comment.find("bold underline"), std::string::npos);
  EXPECT_NE(comment.find("western"), std::string::npos);
  EXPECT_NE(comment.find("16 x 8"), std::string::npos);
  EXPECT_NE(comment.find("16 bytes"), std::string::npos);
  EXPECT_NE(comment.find("4096 bytes in all"), std::string::npos);
  EXPECT_NE(comment.find("c * (W/8) * C + j * C + k"), std::string::npos);
  // The general formula with this cell's numbers put in: (W/8) * C is 2 * 8 = 16 bytes a code, and
  // C is 8 bytes a column.
  EXPECT_NE(comment.find("c * 16 + j * 8 + k"), std::string::npos);
  EXPECT_NE(source.find("const unsigned char font_16x8[] PROGMEM = {\n"), std::string::npos);
  EXPECT_NE(source.find("/* 0x41 'A' */"), std::string::npos);
  // Code 0 has no printable character, so its row is marked with the number alone, unlike 0x41
  // above.
  EXPECT_NE(source.find("/* 0x00 */"), std::string::npos);
  EXPECT_EQ(ArrayBytes(source), file);
}

TEST(CSource, DescribesGreyRowsByTheirDepth) {
  FontImage image;
  image.CellWidth = 16;
  image.CellHeight = 8;
  image.Codes = GlyphCount;
  image.Depth = 4;
  image.Pixels.resize(GlyphCount * image.GlyphBytes());
  // Values count 0..15 along each 16-pixel row, which covers the full range of 4 bits and makes
  // neighbouring pixels differ.
  for (std::size_t i = 0; i < image.Pixels.size(); ++i) image.Pixels[i] = static_cast<std::uint8_t>(i % 16);
  CSourceChoice choice;
  choice.Layout = FontLayout::Rows;
  choice.ArrayName = "grey";
  const std::vector<std::uint8_t> bytes = CaptureCSource(image, ResolvedFace{}, choice);
  const std::string source(bytes.begin(), bytes.end());
  const std::string comment = source.substr(0, source.find("*/"));
  EXPECT_NE(comment.find("Record: 64 bytes ((W/2) x C) for each code 0..255"), std::string::npos) << comment;
  // 256 codes times 64 bytes; the same total comes from 128 x 16 x 8, as two pixels share a byte.
  EXPECT_NE(comment.find("16384 bytes in all (128 x W x C)"), std::string::npos) << comment;
  EXPECT_NE(comment.find("4 bits a pixel, the leftmost pixel in bits 7..4; 0 is background, 15 full ink."),
            std::string::npos)
      << comment;
  EXPECT_NE(comment.find("c * (W/2) * C + k * (W/2) + j, here c * 64 + k * 8 + j."), std::string::npos) << comment;
  EXPECT_EQ(ArrayBytes(source), EncodeFontFile(image, FontLayout::Rows));
  // Pixel 0 is 0 and pixel 1 is 1, so the packed byte is 0x01; with the two halves swapped it
  // would be 0x10.
  EXPECT_EQ(ArrayBytes(source).front(), 0x01) << "pixels 0 and 1, the first in the top bits";
}

TEST(CSource, FaceNameCannotEndTheCommentEarly) {
  const std::vector<std::uint8_t> file(32 * 8 * 8);
  const CSourceHeader header{"Evil */ int x; /* Face", 8, 11, "regular", "western", DEFAULT_CHARSET, 8, 8};
  const std::vector<std::uint8_t> bytes = FormatCSource("f", header, file);
  const std::string source(bytes.begin(), bytes.end());
  // The first comment end must lie behind the name's own text. Written unchanged, the name would
  // close the comment before "int x;" and turn that into code.
  EXPECT_GT(source.find("*/"), source.find("int x;"));
  EXPECT_EQ(ArrayBytes(source), file);
}

// Bytes that are no UTF-8 (a name fontconfig or --encoding passed on as it
// came) would make the file no UTF-8 text; each becomes '?'.
TEST(CSource, BytesOfANameThatAreNoUtf8BecomeQuestionMarks) {
  const std::vector<std::uint8_t> file(32 * 8 * 8);
  // The face name mixes two valid sequences, C3 A9 and F0 9F 98 80, with an FF, a C3 that lacks
  // its second byte, and ED A0 80, which encodes a surrogate and so is no UTF-8. The script name
  // ends in a lone continuation byte.
  const CSourceHeader header{"Caf\xC3\xA9 \xFF\xC3( \xED\xA0\x80 \xF0\x9F\x98\x80", 8, 11, "regular",
                             "CP\x80", DEFAULT_CHARSET, 8, 8};
  const std::vector<std::uint8_t> bytes = FormatCSource("f", header, file);
  const std::string source(bytes.begin(), bytes.end());
  EXPECT_EQ(ArrayBytes(source), file);
  // FF and the cut-off C3 give one mark each and the bracket after them stays; the surrogate's
  // three bytes give three. The backslashes only keep two question marks from starting a trigraph
  // in this literal.
  EXPECT_NE(source.find(" * Face:   Caf\xC3\xA9 ?\?( ?\?? \xF0\x9F\x98\x80\n"), std::string::npos);
  EXPECT_NE(source.find(" * Script: CP?\n"), std::string::npos);
}

// An advance the width table's unsigned char cannot hold (a damaged face may
// draw backwards) refuses the table, rather than wrapping or failing to
// compile; without the table the array is written.
TEST(CSource, AnAdvanceTheWidthTableCannotHoldIsRefused) {
  FontImage image;
  image.CellWidth = image.CellHeight = 8;
  image.Codes = GlyphCount;
  image.Pixels.assign(GlyphCount * image.GlyphBytes(), 0);
  // Every code starts with an advance of 8, which fits, so only the code changed below can cause a
  // refusal.
  image.Metrics.assign(GlyphCount, GlyphMetrics{8, InkBox{}});
  const FormatSpec& c = *FindFormat("c");
  // One value below the range and the first above it. Cast to unsigned char they would become 253
  // and 0, both believable widths, which is why the encoder has to refuse them.
  for (const int advance : {-3, 256}) {
    image.Metrics[0x41].Advance = advance;
    const ContainerOutcome refused = c.Encode({.Image = image, .Widths = true});
    EXPECT_FALSE(refused.Ok());
    // A refusal carries no partial file.
    EXPECT_TRUE(refused.Bytes.empty());
    EXPECT_EQ(refused.Error, "the advance of code 0x41 is " + std::to_string(advance) +
                                 " pixels, outside the 0..255 that the width table's unsigned char holds");
    EXPECT_TRUE(c.Encode({.Image = image}).Ok());
  }
  // The largest advance that fits, so the upper limit itself is accepted.
  image.Metrics[0x41].Advance = 255;
  const ContainerOutcome widest = c.Encode({.Image = image, .Widths = true});
  ASSERT_TRUE(widest.Ok()) << widest.Error;
  CArray array;
  std::string error;
  ASSERT_TRUE(ReadCArrayStrictly({reinterpret_cast<const char*>(widest.Bytes.data()), widest.Bytes.size()}, array, error))
      << error;
  EXPECT_EQ(array.Widths[0x41], 255);
}

// One row of the table below: what the face reports, what the user chose, and the array name that
// must come out. Name only labels the test.
struct NameCase {
  const char* Name;
  const char* FullName;
  const char* Family;
  const char* Style;
  // Bold in the array name follows this flag and not fsBold in Chosen: BoldFace chooses fsBold
  // without it and gets one "bold", from its full name, while MadeUpStyles sets it and gets "bold"
  // added after "medium".
  bool SyntheticBold;
  bool SyntheticOblique;
  int PointSize;
  TFontStyles Chosen;
  const char* Encoding;  // the script's key or the code page as chosen
  const char* Expected;
};

// gtest finds this by argument-dependent lookup and prints the label in failure messages instead
// of the struct's raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.Name; }

class DefaultArray : public testing::TestWithParam<NameCase> {};

TEST_P(DefaultArray, NameIsAnIdentifierFromTheFaceTheSizeTheEffectsTheScriptAndTheCell) {
  const NameCase& c = GetParam();
  ResolvedFace face;
  face.FullName = c.FullName;
  face.Family = c.Family;
  face.StyleName = c.Style;
  face.SyntheticBold = c.SyntheticBold;
  face.SyntheticOblique = c.SyntheticOblique;
  // The cell is 16 x 8 in every case, hence the common ending of the expected names.
  const std::string name = DefaultArrayName(face, c.PointSize, c.Chosen, c.Encoding, 16, 8);
  EXPECT_EQ(name, c.Expected);
  // An empty text means no fault. The default must pass the rules of both file kinds, because each
  // reserves identifiers of its own.
  EXPECT_EQ(ArrayNameFault(name, CArrayFileNames), "");
  EXPECT_EQ(ArrayNameFault(name, GfxFileNames), "");
}

// The faces of one family, as fontconfig names them: one family name, and
// full names that tell them apart; then the choices besides the face.
INSTANTIATE_TEST_SUITE_P(
    CSource, DefaultArray,
    testing::Values(
        NameCase{"Regular", "DejaVu Sans", "DejaVu Sans", "Book", false, false, 10, {}, "western",
                 "dejavu_sans_10pt_16x8"},
        NameCase{"Condensed", "DejaVu Sans Condensed", "DejaVu Sans", "Condensed", false, false, 10, {}, "western",
                 "dejavu_sans_condensed_10pt_16x8"},
        NameCase{"Light", "DejaVu Sans ExtraLight", "DejaVu Sans", "ExtraLight", false, false, 10, {}, "western",
                 "dejavu_sans_extralight_10pt_16x8"},
        NameCase{"BoldFace", "DejaVu Sans Bold", "DejaVu Sans", "Bold", false, false, 10, {fsBold}, "western",
                 "dejavu_sans_bold_10pt_16x8"},
        NameCase{"MadeUpStyles", "Terminus Medium", "Terminus", "Medium", true, true, 6, {fsBold, fsItalic}, "western",
                 "terminus_medium_bold_italic_6pt_16x8"},
        NameCase{"Effects", "DejaVu Sans", "DejaVu Sans", "Book", false, false, 9, {fsStrikeOut, fsUnderline}, "western",
                 "dejavu_sans_9pt_underline_strikeout_16x8"},
        NameCase{"Script", "DejaVu Sans", "DejaVu Sans", "Book", false, false, 7, {}, "cyrillic",
                 "dejavu_sans_7pt_cyrillic_16x8"},
        NameCase{"CodePage", "Terminus Medium", "Terminus", "Medium", false, false, 6, {}, "KOI8-R",
                 "terminus_medium_6pt_koi8_r_16x8"},
        NameCase{"NoFullName", "", "Foo-Bar  (Test)", "Regular", false, false, 48, {}, "western",
                 "foo_bar_test_regular_48pt_16x8"},
        NameCase{"LeadingDigit", "8Bit", "8Bit", "", false, false, 8, {}, "western", "font_8bit_8pt_16x8"},
        NameCase{"NoLetters", "", "", "", false, false, 8, {}, "", "font_8pt_16x8"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.Name); });

// The name check knows what each named format's file declares and uses, so a
// format added to the table cannot take a name without saying so.
TEST(FormatNames, EveryFormatThatTakesANameListsWhatItsFileDeclaresFromIt) {
  for (const FormatSpec& format : OutputFormats()) {
    const bool named = format.Has(FormatOption::Name);
    // Holds in both directions: a format that takes a name must list its declarations, and one
    // that takes none must list nothing.
    EXPECT_EQ(!format.Names.Declares.empty(), named) << format.Name;
    if (!named) continue;
    // A form with neither prefix nor suffix is the bare name; at least one declaration has to be
    // exactly what the user typed.
    EXPECT_TRUE(std::ranges::any_of(format.Names.Declares, [](const CNameForm& form) {
      return form.Prefix.empty() && form.Suffix.empty();
    })) << format.Name << " declares no identifier of the name itself";
    // An identifier the file itself uses must be refused as a name, or the declared array would
    // clash with it.
    for (const std::string_view used : format.Names.Uses)
      EXPECT_NE(ArrayNameFault(used, format.Names), "") << format.Name << " takes the name " << used;
  }
}

TEST(CSource, StyleTextNamesTheChosenStylesInOptionOrder) {
  EXPECT_EQ(StyleText({}), "regular");
  // The styles are given in reverse here, so the text's order cannot come from the order of
  // choosing.
  EXPECT_EQ(StyleText({fsStrikeOut, fsBold}), "bold strikeout");
  EXPECT_EQ(StyleText({fsUnderline, fsItalic, fsBold, fsStrikeOut}), "bold italic underline strikeout");
}

}  // namespace
