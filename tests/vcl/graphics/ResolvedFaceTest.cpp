// SPDX-License-Identifier: MIT
// What a resolved face tells beside its file: its notice (copyright and
// licence) and its strikes, the same whether fontconfig found the face, its
// file was named by path, or its bytes were given.
#include "Bitmap.h"
#include "FontCatalog.h"
#include "FontFace.h"

#include "FileBytes.h"
#include "InkPicture.h"
#include "PrivateFonts.h"
#include "Subprocess.h"
#include "TempDir.h"
#include "TestFonts.h"
#include "Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The Python that fontTools (Debian's fonttools) runs in: the one its ttx names.
std::string FontToolsPython() {
  // ttx is expected to be a script whose first line names its interpreter. An empty result means
  // that no interpreter was found, and the tests assert against it before they run any Python.
  const std::string ttx = FindProgram("ttx");
  if (ttx.empty()) return {};
  std::ifstream in(ttx);
  std::string line;
  std::getline(in, line);
  // The path ends at the first space, so "#!/usr/bin/python3 -E" gives "/usr/bin/python3". A first
  // line without "#!" gives an empty string.
  return line.starts_with("#!") ? line.substr(2, line.find(' ') == std::string::npos ? std::string::npos : line.find(' ') - 2)
                                : std::string();
}

// fontTools' reading of a name record, decoded by it.
std::string FontToolsName(const std::string& file, int id, int platform, int encoding, int language) {
  // With -c the script's own arguments start at sys.argv[1], so the file comes first and the four
  // numbers are argv[2] to argv[5]. The text is written as UTF-8 bytes, which keeps the locale out
  // of it, and a record that does not exist writes nothing.
  const ProgramRun run = RunProgram(
      FontToolsPython(),
      {"-c",
       "import sys\n"
       "from fontTools.ttLib import TTFont\n"
       "r = TTFont(sys.argv[1])['name'].getName(*map(int, sys.argv[2:6]))\n"
       "sys.stdout.buffer.write(r.toUnicode().encode('utf-8') if r else b'')\n",
       file, std::to_string(id), std::to_string(platform), std::to_string(encoding), std::to_string(language)});
  // A fatal assertion cannot be used in a function that returns a value, so a failed run is
  // recorded here and the caller still gets whatever was printed.
  EXPECT_EQ(run.Status, 0) << run.Err;
  return run.Out;
}

// The face that a canvas draws the bytes of a font file in.
ResolvedFace GivenFace(const std::vector<std::uint8_t>& bytes, int height = -16) {
  // No text has to be drawn: setting the font and the face is enough for DrawnFace to answer. The
  // result is returned by value and outlives the bitmap.
  TBitmap bitmap;
  bitmap.Canvas().Font = MakeFont("", height);
  bitmap.Canvas().Face = FontFace::FromBytes(bytes);
  return bitmap.Canvas().DrawnFace();
}

struct NoticeCase {
  const char* Name;
  const char* Family;
  const char* File;
  friend std::ostream& operator<<(std::ostream& out, const NoticeCase& c) { return out << c.Name; }
};

class FaceNotice : public testing::TestWithParam<NoticeCase> {};

TEST_P(FaceNotice, IsTheNameTablesEnglishCopyrightAndLicenceAsFontToolsReadsThem) {
  ASSERT_FALSE(FontToolsPython().empty()) << "fontTools (package fonttools) is missing";
  const NoticeCase& c = GetParam();
  const std::string copyright = FontToolsName(c.File, 0, 3, 1, 0x409);
  const std::string license = FontToolsName(c.File, 13, 3, 1, 0x409);
  ASSERT_FALSE(copyright.empty());

  const ResolvedFace installed = FontCatalog::Resolve(MakeFont(c.Family, -16));
  // Another file found for the family would make the comparison meaningless, so the test stops
  // here if the paths differ.
  ASSERT_EQ(installed.File, c.File);
  EXPECT_EQ(installed.Copyright, copyright);
  EXPECT_EQ(installed.License, license);
  const ResolvedFace given = GivenFace(BytesOf(ReadWholeFile(c.File)));
  EXPECT_EQ(given.Copyright, copyright);
  EXPECT_EQ(given.License, license);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, FaceNotice,
    testing::Values(NoticeCase{"DejaVuSans", "DejaVu Sans", DejaVuSansFile},
                    NoticeCase{"LiberationMono", "Liberation Mono", LiberationMonoFile},
                    NoticeCase{"TerminusWithoutLicence", "Terminus", TerminusFile}),
    [](const testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.Name); });

TEST(FaceNoticeByPath, IsReadFromTheNamedFile) {
  ASSERT_FALSE(FontToolsPython().empty()) << "fontTools (package fonttools) is missing";
  const TempDir dir;
  const std::string file = dir.File("renamed.ttf");
  ASSERT_TRUE(WriteWholeFile(file, RenamedLiberationMono("Tarnbynotice Mo")));
  // The family name that comes back is the key for Resolve. The check of the path below proves
  // that the answer came from this temporary file and not from an installed font.
  const std::string family = FontCatalog::AddFontFile(file);
  const ResolvedFace resolved = FontCatalog::Resolve(MakeFont(family, -16));
  ASSERT_EQ(resolved.File, file);
  EXPECT_EQ(resolved.Copyright, FontToolsName(file, 0, 3, 1, 0x409));
  EXPECT_EQ(resolved.License, FontToolsName(file, 13, 3, 1, 0x409));
  // Two empty strings would compare equal above, so this makes sure that a licence was really
  // read.
  EXPECT_FALSE(resolved.License.empty());
}

// Name records written by fontTools into a copy of DejaVu Sans, each
// "id:platform:encoding:language:text" with the text in Python's escapes, in
// place of the face's own copyright and licence.
struct RecordCase {
  const char* Name;
  // The language is hexadecimal and the other numbers are decimal: "0:3:1:409:US" is name 0,
  // platform 3, encoding 1, language 0x409.
  std::vector<std::string> Records;
  const char* Copyright;  // UTF-8, as the face should give it
  const char* License;
  friend std::ostream& operator<<(std::ostream& out, const RecordCase& c) { return out << c.Name; }
};

class NoticeRecords : public testing::TestWithParam<RecordCase> {};

TEST_P(NoticeRecords, ArePickedEnglishFirstThenMacRomanThenAnyLanguageAndDecoded) {
  ASSERT_FALSE(FontToolsPython().empty()) << "fontTools (package fonttools) is missing";
  const TempDir dir;
  const std::string file = dir.File("records.ttf");
  // The script takes the source font, the output path and then the records. It drops every record
  // of names 0 and 13 first, so the face can only answer from those of the case. Splitting at most
  // four times lets the text itself contain colons.
  std::vector<std::string> args = {
      "-c",
      "import codecs, sys\n"
      "from fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1])\n"
      "n = f['name']\n"
      "n.names = [r for r in n.names if r.nameID not in (0, 13)]\n"
      "for spec in sys.argv[3:]:\n"
      "    i, p, e, l, text = spec.split(':', 4)\n"
      "    n.setName(codecs.decode(text, 'unicode_escape'), int(i), int(p), int(e), int(l, 16))\n"
      "f.save(sys.argv[2])\n",
      DejaVuSansFile, file};
  // The records must follow the two paths, since the script reads them from sys.argv[3] on.
  args.insert(args.end(), GetParam().Records.begin(), GetParam().Records.end());
  const ProgramRun made = RunProgram(FontToolsPython(), args);
  ASSERT_EQ(made.Status, 0) << made.Err;
  const ResolvedFace face = GivenFace(BytesOf(ReadWholeFile(file)));
  EXPECT_EQ(face.Copyright, GetParam().Copyright);
  EXPECT_EQ(face.License, GetParam().License);
}

// The records are listed so that the first is often not the right one: Mac and French stand before
// US English in the first case. 0x809 and 0xC09 count as English because their low ten bits are 9,
// as in 0x409. U+1D400 is stored in UTF-16 as the pair D835 DC00, which has to be joined before it
// becomes UTF-8. A name without records gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Preferences, NoticeRecords,
    testing::Values(
        RecordCase{"WindowsUsEnglishFirst",
                   {"0:1:0:0:Mac", "0:3:1:40C:Fran\\u00e7ais", "0:3:1:409:US \\u00a9 2026", "13:3:1:809:UK",
                    "13:3:1:409:US licence"},
                   "US © 2026", "US licence"},
        RecordCase{"AnyEnglishBeforeMacRoman",
                   {"0:1:0:0:Mac", "0:3:1:809:UK \\u2014 English", "13:3:1:C09:Australian", "13:1:0:0:Mac"},
                   "UK — English", "Australian"},
        RecordCase{"MacRomanDecodedBeforeOtherLanguages",
                   {"0:3:1:407:Deutsch", "0:1:0:0:\\u00a9 2026 Caf\\u00e9 \\u2122 \\u00fc", "13:1:0:0:Licence \\u2020"},
                   "© 2026 Café ™ ü", "Licence †"},
        RecordCase{"AnyLanguageAtLast", {"0:3:1:40C:Droit d\\u2019auteur", "13:3:1:407:Lizenz"},
                   "Droit d’auteur", "Lizenz"},
        RecordCase{"BeyondTheBasicPlaneAsSurrogates", {"0:3:1:409:Math \\U0001D400"}, "Math 𝐀", ""},
        RecordCase{"NoRecordsNoNotice", {}, "", ""}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.Name); });

// A BDF face of one glyph, with a UTF-8 COPYRIGHT and a NOTICE in Latin-1.
std::string NoticeBdf() {
  return "STARTFONT 2.1\n"
         "FONT -Tarnby-Tarnbynotice Bdf-Medium-R-Normal--8-80-75-75-C-80-ISO10646-1\n"
         "SIZE 8 75 75\n"
         "FONTBOUNDINGBOX 8 8 0 0\n"
         "STARTPROPERTIES 6\n"
         "FAMILY_NAME \"Tarnbynotice Bdf\"\n"
         "FONT_ASCENT 8\n"
         "FONT_DESCENT 0\n"
         "CHARSET_REGISTRY \"ISO10646\"\n"
         "COPYRIGHT \"Copyright \xC2\xA9 2026 Tarnby\"\n"
         "NOTICE \"Libre d'acc\xE8s\"\n"
         "ENDPROPERTIES\n"
         "CHARS 1\n"
         "STARTCHAR A\nENCODING 65\nSWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n"
         "FF\n81\n81\n81\n81\n81\n81\nFF\nENDCHAR\n"
         "ENDFONT\n";
}

TEST(FaceNoticeOfBitmapFonts, IsTheCopyrightAndNoticePropertiesOfBdfAndPcf) {
  const TempDir dir;
  const std::string bdf = dir.File("notice.bdf"), pcf = dir.File("notice.pcf");
  ASSERT_TRUE(WriteWholeFile(bdf, NoticeBdf()));
  const std::string bdftopcf = FindProgram("bdftopcf");
  ASSERT_FALSE(bdftopcf.empty()) << "bdftopcf (package xfonts-utils) is missing";
  // The PCF is converted from the same BDF, so both files must give the same notice.
  const ProgramRun converted = RunProgram(bdftopcf, {"-o", pcf, bdf});
  ASSERT_EQ(converted.Status, 0) << converted.Err;
  for (const std::string& file : {bdf, pcf}) {
    SCOPED_TRACE(file);
    const ResolvedFace given = GivenFace(BytesOf(ReadWholeFile(file)), -8);
    EXPECT_EQ(given.Copyright, "Copyright © 2026 Tarnby");
    EXPECT_EQ(given.License, "Libre d'accès") << "a NOTICE that is not UTF-8 is read as Latin-1";
  }
  const std::string family = FontCatalog::AddFontFile(pcf);
  const ResolvedFace byPath = FontCatalog::Resolve(MakeFont(family, -8));
  ASSERT_EQ(byPath.File, pcf);
  EXPECT_EQ(byPath.Copyright, "Copyright © 2026 Tarnby");
  EXPECT_EQ(byPath.License, "Libre d'accès");
}

// A bitmap face lists its strikes, so an exact pixel size can be refused
// with the sizes it has; an outline face lists none and draws any em.
TEST(FaceStrikes, AreTheBitmapFacesEmSizesAscendingAsTheCatalogueListsThem) {
  const std::vector<FontFamilyInfo> families = FontCatalog::Families();
  const FontFamilyInfo* terminus = FindFamily(families, "Terminus");
  ASSERT_NE(terminus, nullptr);
  // This opens the file through FreeType without the catalogue, which makes its strike list an
  // independent reference.
  DirectFace face(TerminusFile, 0);
  std::vector<int> strikes;
  // y_ppem is in 64ths of a pixel, and adding 32 before the shift rounds to the nearest: 1024
  // becomes (1024 + 32) >> 6, which is 16.
  for (int i = 0; i < face.Face()->num_fixed_sizes; ++i)
    strikes.push_back(static_cast<int>((face.Face()->available_sizes[i].y_ppem + 32) >> 6));
  // The order of the strikes in the file is not relied on, but the resolved list is expected in
  // ascending order.
  std::sort(strikes.begin(), strikes.end());
  ASSERT_EQ(strikes, (std::vector<int>{12, 14, 16, 18, 20, 22, 24, 28, 32}));

  // 12 and 32 are strikes, 13 falls between two of them, and 8 and 60 lie below and above the
  // whole range. The list must be the same each time, whether or not the size asked for exists.
  for (const int height : {-12, -13, -32, -8, -60}) {
    const ResolvedFace installed = FontCatalog::Resolve(MakeFont("Terminus", height));
    EXPECT_EQ(installed.StrikePixelSizes, strikes) << height;
    EXPECT_EQ(installed.StrikePixelSizes, terminus->StrikePixelSizes);
    const bool exact = std::find(strikes.begin(), strikes.end(), -height) != strikes.end();
    EXPECT_EQ(installed.PixelSize == -height, exact) << "a missing strike gives the nearest, " << installed.PixelSize;
  }
  EXPECT_EQ(GivenFace(BytesOf(ReadWholeFile(TerminusFile))).StrikePixelSizes, strikes);
  EXPECT_TRUE(FontCatalog::Resolve(MakeFont("DejaVu Sans", -16)).StrikePixelSizes.empty());
  EXPECT_TRUE(GivenFace(BytesOf(ReadWholeFile(DejaVuSansFile))).StrikePixelSizes.empty());
}

class OutlineEm : public testing::TestWithParam<int> {};

TEST_P(OutlineEm, OfNPixelsIsDrawnAtAnEmOfN) {
  const int pixels = GetParam();
  const TFont font = MakeFont("DejaVu Sans", -pixels);
  const ResolvedFace resolved = FontCatalog::Resolve(font);
  EXPECT_EQ(resolved.PixelSize, pixels);
  // The reference opens the very file and index that were resolved, so a difference in the
  // pictures can only come from the size or the drawing.
  DirectFace face(resolved.File, resolved.Index);
  // A width of 0 tells FreeType to use the height for both directions.
  ASSERT_EQ(FT_Set_Pixel_Sizes(face.Face(), 0, static_cast<FT_UInt>(pixels)), 0);
  Surface surface;
  surface.Canvas().Font = font;
  // The reference glyph is placed on the canvas's own baseline, as the pictures are compared by
  // position as well as by shape.
  const InkPicture expected = face.Draw('M', surface.Canvas().Baseline());
  // Two empty pictures would be equal, so the reference must have ink before the comparison means
  // anything.
  ASSERT_GT(expected.Count(), 0);
  EXPECT_EQ(Drawn(font, "M"), expected);
}

INSTANTIATE_TEST_SUITE_P(Pixels, OutlineEm, testing::Values(4, 7, 8, 13, 16, 40),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "px"; });

}  // namespace
