// SPDX-License-Identifier: MIT
#include "FontCatalog.h"

#include "TempDir.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <filesystem>

// A face file given by its path: its family then resolves to that very file,
// even where the same family is installed.

namespace {

TEST(AddedFontFile, ItsFamilyResolvesToThatFileAheadOfTheInstalledOne) {
  TempDir dir;
  const std::string copy = dir.File("my-bold.ttf");
  std::filesystem::copy_file(DejaVuSansBoldFile, copy);
  ASSERT_TRUE(FontCatalog::IsInstalled("DejaVu Sans"));

  EXPECT_EQ(FontCatalog::AddFontFile(copy), "DejaVu Sans");

  TFont regular;
  regular.Name = "dejavu sans";
  const ResolvedFace face = FontCatalog::Resolve(regular);
  EXPECT_EQ(face.File, copy);
  EXPECT_EQ(face.StyleName, "Bold");
  EXPECT_FALSE(face.SyntheticBold);

  TFont other;
  other.Name = "DejaVu Serif";
  EXPECT_NE(FontCatalog::Resolve(other).File, copy);
}

}  // namespace
