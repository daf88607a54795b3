// SPDX-License-Identifier: MIT
#include "FileBytes.h"
#include "FontCatalog.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// The family list is made from what fontconfig's cache knows of each face;
// for the tests' fonts it is the list that opening every face file gave,
// with the same strikes and the same charsets.

namespace {

std::string Described(const std::vector<FontFamilyInfo>& families) {
  std::string text;
  for (const FontFamilyInfo& family : families) {
    text += family.Family + (family.Scalable ? "|scalable|" : "|strikes|");
    for (const int pixels : family.StrikePixelSizes) text += ' ' + std::to_string(pixels);
    text += "|";
    for (const TFontCharset charset : family.Charsets) text += ' ' + std::to_string(int{charset});
    text += "\n";
  }
  return text;
}

// The golden file without its comment lines.
std::string Golden(const std::string& name) {
  std::istringstream in(ReadWholeFile(TestDataFile(name)));
  std::string text, line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') text += line + "\n";
  return text;
}

TEST(FamilyListing, IsTheListThatOpeningEveryFaceGave) {
  const std::string expected = Golden("families-of-test-fonts.txt");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Described(FontCatalog::Families()), expected);
}

TEST(FamilyListing, KnowsEachListedFamilyAsInstalledByAnyCaseOfItsName) {
  for (const FontFamilyInfo& family : FontCatalog::Families()) {
    EXPECT_TRUE(FontCatalog::IsInstalled(family.Family)) << family.Family;
    std::string upper = family.Family;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(FontCatalog::IsInstalled(upper)) << upper;
  }
  // fontconfig's own comparison ignores blanks; the catalogue's names do not.
  EXPECT_FALSE(FontCatalog::IsInstalled("DejaVuSans"));
  EXPECT_FALSE(FontCatalog::IsInstalled("DejaVu"));
}

}  // namespace
