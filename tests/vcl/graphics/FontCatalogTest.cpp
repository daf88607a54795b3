// SPDX-License-Identifier: MIT
#include "AsciiText.h"
#include "Bitmap.h"
#include "FontCatalog.h"

#include "EmptyFontConfig.h"
#include "FileBytes.h"
#include "PrivateFonts.h"
#include "TempDir.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests how the font catalogue turns a requested font into a face file and pixel size, and what it
// lists as installed. Resolution falls back to a default face for unknown names, while the
// installed check accepts only real family names, so the two are tested apart. Bitmap fonts add
// the choice among fixed strikes. Fonts added from a file are tried with a renamed copy in a
// temporary directory, and the last test swaps in an empty font configuration to see the errors.
// The tests use the process's font set, so the expected files and families must be present.
std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

bool Has(const std::vector<TFontCharset>& charsets, TFontCharset charset) {
  return std::find(charsets.begin(), charsets.end(), charset) != charsets.end();
}

struct ResolveCase {
  const char* Name;
  const char* Family;
  TFontStyles Style;
  const char* File;
  const char* ResolvedFamily;
  friend std::ostream& operator<<(std::ostream& out, const ResolveCase& c) { return out << c.Name; }
};

// Expects a real file for each style, so neither bold nor slant may be synthesised in these cases.
class Resolution : public testing::TestWithParam<ResolveCase> {};

TEST_P(Resolution, MatchesTheFaceFile) {
  const ResolveCase& c = GetParam();
  // A negative height asks for the character height in pixels, and a positive one for the cell
  // height, as in Windows fonts.
  const ResolvedFace face = FontCatalog::Resolve(MakeFont(c.Family, -11, c.Style));
  EXPECT_EQ(FileName(face.File), c.File);
  EXPECT_EQ(face.Family, c.ResolvedFamily);
  EXPECT_FALSE(face.SyntheticBold);
  EXPECT_FALSE(face.SyntheticOblique);
}

// Unknown names end at the default sans face and do not fail. Underline and strikeout must not
// influence the choice of file, unlike bold and italic, which select separate files, also for the
// bitmap family.
INSTANTIATE_TEST_SUITE_P(
    Faces, Resolution,
    testing::Values(ResolveCase{"StartupFontIsTheDefaultSans", "MS Sans Serif", {}, "DejaVuSans.ttf", "DejaVu Sans"},
                    ResolveCase{"UnknownNameIsTheDefaultSans", "No Such Face", {}, "DejaVuSans.ttf", "DejaVu Sans"},
                    ResolveCase{"GenericSerif", "serif", {}, "DejaVuSerif.ttf", "DejaVu Serif"},
                    ResolveCase{"Bold", "DejaVu Sans", {fsBold}, "DejaVuSans-Bold.ttf", "DejaVu Sans"},
                    ResolveCase{"Italic", "Liberation Serif", {fsItalic}, "LiberationSerif-Italic.ttf", "Liberation Serif"},
                    ResolveCase{"BoldItalic", "Liberation Mono", {fsBold, fsItalic}, "LiberationMono-BoldItalic.ttf",
                                "Liberation Mono"},
                    ResolveCase{"EffectsDoNotChooseTheFace", "Liberation Sans", {fsUnderline, fsStrikeOut},
                                "LiberationSans-Regular.ttf", "Liberation Sans"},
                    ResolveCase{"BitmapFace", "Terminus", {}, "terminus-normal.otb", "Terminus"},
                    ResolveCase{"BitmapBoldFace", "Terminus", {fsBold}, "terminus-bold.otb", "Terminus"}),
    [](const testing::TestParamInfo<ResolveCase>& info) { return info.param.Name; });

TEST(FontCatalog, StartupFontRendersAtElevenPixels) {
  const ResolvedFace face = FontCatalog::Resolve(TFont{});
  EXPECT_EQ(face.PixelSize, 11);
  // -1 cannot index a strike, so it marks a face whose size was not picked from a strike list.
  EXPECT_EQ(face.StrikeIndex, -1);
}

struct StrikeCase {
  const char* Name;
  int Height;
  int Pixels;
  friend std::ostream& operator<<(std::ostream& out, const StrikeCase& c) { return out << c.Name; }
};

class StrikeChoice : public testing::TestWithParam<StrikeCase> {};

TEST_P(StrikeChoice, TakesTheNearestStrikeAndTheSmallerOnATie) {
  EXPECT_EQ(FontCatalog::Resolve(MakeFont("Terminus", GetParam().Height)).PixelSize, GetParam().Pixels);
}

// The strikes are 12, 14, 16, 18, 20, 22, 24, 28 and 32. A request for 13 is one away from both 12
// and 14 and takes 12; 27 is three from 24 but one from 28 and takes 28. Requests outside the
// range clamp to 12 or 32.
INSTANTIATE_TEST_SUITE_P(Terminus, StrikeChoice,
                         testing::Values(StrikeCase{"Exact", -16, 16}, StrikeCase{"TieBetween12And14", -13, 12},
                                         StrikeCase{"TieBetween14And16", -15, 14}, StrikeCase{"Nearer28", -27, 28},
                                         StrikeCase{"BelowTheSmallest", -1, 12},
                                         StrikeCase{"AboveTheLargest", -100, 32},
                                         StrikeCase{"CellHeight", 22, 22}),
                         [](const testing::TestParamInfo<StrikeCase>& info) { return info.param.Name; });

TEST(FontCatalog, EveryTerminusStrikeIsReachableFromAPointSize) {
  // The set drops repeats, as several point sizes land on one strike, and iterates in ascending
  // order, which lets it be compared directly with the family's strike list.
  std::set<int> reached;
  TFont font = MakeFont("Terminus", -11);
  for (int points = 6; points <= 48; ++points) {
    font.SetSize(points);
    reached.insert(FontCatalog::Resolve(font).PixelSize);
  }
  // Kept in a local variable so that the list outlives the pointer looked up in it.
  const std::vector<FontFamilyInfo> families = FontCatalog::Families();
  const FontFamilyInfo* terminus = FindFamily(families, "Terminus");
  ASSERT_NE(terminus, nullptr);
  EXPECT_FALSE(terminus->Scalable);
  EXPECT_EQ(terminus->StrikePixelSizes, (std::vector<int>{12, 14, 16, 18, 20, 22, 24, 28, 32}));
  EXPECT_EQ(std::vector<int>(reached.begin(), reached.end()), terminus->StrikePixelSizes);
}

TEST(FontCatalog, FamiliesAreSortedUniqueAndDescribed) {
  const std::vector<FontFamilyInfo> families = FontCatalog::Families();
  ASSERT_FALSE(families.empty());
  // Strict less-than on lower-cased names proves order and uniqueness together: two names
  // differing only in case would compare equal and fail.
  for (std::size_t i = 1; i < families.size(); ++i)
    EXPECT_LT(AsciiLower(families[i - 1].Family), AsciiLower(families[i].Family)) << "at " << i;

  const FontFamilyInfo* dejavu = FindFamily(families, "DejaVu Sans");
  ASSERT_NE(dejavu, nullptr);
  EXPECT_TRUE(dejavu->Scalable);
  // A scalable family lists no strikes, the reverse of Terminus.
  EXPECT_TRUE(dejavu->StrikePixelSizes.empty());
  ASSERT_FALSE(dejavu->Charsets.empty());
  // The default charset has to come first, not merely be present.
  EXPECT_EQ(dejavu->Charsets.front(), DEFAULT_CHARSET);
  for (TFontCharset covered : {EASTEUROPE_CHARSET, RUSSIAN_CHARSET, GREEK_CHARSET, HEBREW_CHARSET, ARABIC_CHARSET, OEM_CHARSET})
    EXPECT_TRUE(Has(dejavu->Charsets, covered)) << int{covered};
  EXPECT_FALSE(Has(dejavu->Charsets, THAI_CHARSET)) << "DejaVu Sans has no Thai";
  EXPECT_FALSE(Has(dejavu->Charsets, SYMBOL_CHARSET));

  const FontFamilyInfo* liberation = FindFamily(families, "Liberation Sans");
  ASSERT_NE(liberation, nullptr);
  EXPECT_TRUE(Has(liberation->Charsets, HEBREW_CHARSET));
  EXPECT_FALSE(Has(liberation->Charsets, ARABIC_CHARSET)) << "Liberation Sans has no Arabic";

  EXPECT_NE(FindFamily(families, "DejaVu Sans Condensed"), nullptr) << "each English family name is offered";
}

struct InstalledCase {
  const char* Name;
  const char* Family;
  bool Installed;
  friend std::ostream& operator<<(std::ostream& out, const InstalledCase& c) { return out << c.Name; }
};

class Installed : public testing::TestWithParam<InstalledCase> {};

// Unlike Resolve, this check does no substitution: "MS Sans Serif" resolves to a face but is not
// installed. Prefixes and names with the blank removed are rejected too, while case is ignored.
TEST_P(Installed, MatchesWholeNamesInAnyCase) {
  EXPECT_EQ(FontCatalog::IsInstalled(GetParam().Family), GetParam().Installed);
}

INSTANTIATE_TEST_SUITE_P(Names, Installed,
                         testing::Values(InstalledCase{"Exact", "DejaVu Sans", true},
                                         InstalledCase{"OtherCase", "dejavu SANS", true},
                                         InstalledCase{"BitmapFamily", "Terminus", true},
                                         InstalledCase{"Prefix", "DejaVu", false},
                                         InstalledCase{"WithoutBlank", "DejaVuSans", false},
                                         InstalledCase{"StartupFontIsOnlySubstituted", "MS Sans Serif", false},
                                         InstalledCase{"Empty", "", false}),
                         [](const testing::TestParamInfo<InstalledCase>& info) { return info.param.Name; });

TEST(FontCatalog, ClosestNamesComeBestFirst) {
  // The query is in lower case and one letter off, so the match must tolerate both. With enough
  // families present the result is filled up to the limit of three.
  const std::vector<std::string> names = FontCatalog::ClosestNames("dejavu sanz", 3);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "DejaVu Sans");
  EXPECT_EQ(FontCatalog::ClosestNames("Terminux", 1), std::vector<std::string>{"Terminus"});
  // A limit of zero gives an empty list even for an exact name.
  EXPECT_TRUE(FontCatalog::ClosestNames("Terminus", 0).empty());
}

// A copy of a face under a family name of its own, so whether the catalogue
// offers it shows in the family list.
class AddedFace : public testing::Test {
protected:
  // The name must belong to no installed font, otherwise the check made before adding the file
  // would fail.
  static constexpr char Family[] = "Tarnbytest Mono";

  // A fatal failure here makes GoogleTest skip the test body, so no test runs with a missing or
  // partial face file.
  void SetUp() override {
    const std::string bytes = RenamedLiberationMono(Family);
    ASSERT_FALSE(bytes.empty()) << LiberationMonoFile;
    ASSERT_TRUE(WriteWholeFile(path_, bytes));
  }

  // Must stay declared before path_, whose initialiser calls it; members are initialised in
  // declaration order. GoogleTest builds a new fixture for each test, so each one gets its own
  // directory object.
  const TempDir directory_;
  const std::string path_ = directory_.File("face.ttf");
};

TEST_F(AddedFace, IsOfferedFromWhatFontconfigReadWithoutOpeningTheFileAgain) {
  // Establishes the starting state; without it, the later success would not show that AddFontFile
  // made the difference.
  EXPECT_FALSE(FontCatalog::IsInstalled(Family));
  EXPECT_EQ(FontCatalog::AddFontFile(path_), Family);
  EXPECT_TRUE(FontCatalog::IsInstalled(Family));
  EXPECT_EQ(FontCatalog::Resolve(MakeFont(Family, -12)).File, path_);
  // The family has just this one face, so a bold request must still return it and not a bold face
  // of another family.
  EXPECT_EQ(FontCatalog::Resolve(MakeFont(Family, -12, {fsBold})).File, path_) << "fontconfig knows the file too";

  // Damaged after fontconfig read it: still listed, as listing opens no face
  // file; drawing it is where the damage shows.
  ASSERT_TRUE(WriteWholeFile(path_, std::string(static_cast<std::size_t>(std::filesystem::file_size(path_)), '\0')));
  // The zeros written above keep the file's length, because file_size is evaluated before the
  // write begins. Only the contents have changed, and the name is still listed.
  EXPECT_TRUE(FontCatalog::IsInstalled(Family));
}

TEST_F(AddedFace, FileThatIsNoFontIsRefused) {
  // Replaces the valid face written by SetUp, so the path exists and only its contents are at
  // fault; the second call covers a path that does not exist.
  ASSERT_TRUE(WriteWholeFile(path_, "not a font"));
  EXPECT_THROW((void)FontCatalog::AddFontFile(path_), EFontError);
  EXPECT_THROW((void)FontCatalog::AddFontFile(directory_.File("missing.ttf")), EFontError);
}

// A FIFO is no font file; opening it as FreeType does would wait for a
// writer, so the alarm ends a run that waits.
TEST_F(AddedFace, FifoIsRefusedWithoutWaitingForAWriter) {
  const std::string fifo = directory_.File("fifo.ttf");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // By default SIGALRM ends the process, so a blocked open stops after 20 seconds rather than
  // hanging the test run.
  alarm(20);
  EXPECT_THROW((void)FontCatalog::AddFontFile(fifo), EFontError);
  // Cancels the timer so that it cannot strike a later test. The check above is non-fatal, so this
  // line is reached even when it fails.
  alarm(0);
}

// Without any loadable face, resolving and drawing report the font error.
TEST(FontCatalog, NothingToLoadRaisesTheFontError) {
  (void)FontCatalog::Families();  // fontconfig set up with the real configuration first
  const EmptyFontConfig noFonts;
  // Stops here if the empty configuration did not take effect; otherwise the real fonts would
  // resolve and the checks below would mean nothing.
  ASSERT_TRUE(noFonts.Active());

  TFont font = MakeFont("DejaVu Sans", -13);
  // Written as try and catch because the message is examined as well as the type: it has to name
  // the requested family.
  try {
    (void)FontCatalog::Resolve(font);
    // Records the failure without leaving the test, so the drawing checks still run.
    ADD_FAILURE() << "resolved without any font";
  } catch (const EFontError& error) {
    EXPECT_NE(std::string(error.what()).find("DejaVu Sans"), std::string::npos) << error.what();
  }
  TBitmap bitmap;
  bitmap.SetWidth(8);
  bitmap.SetHeight(8);
  bitmap.Canvas().Font = font;
  // Assigning the font must not throw; the error is expected only when text is drawn.
  EXPECT_THROW(bitmap.Canvas().TextOut(0, 0, "A"), EFontError);
  // Listing, unlike resolving, treats having no fonts as an ordinary empty result.
  EXPECT_TRUE(FontCatalog::Families().empty());
}

}  // namespace
