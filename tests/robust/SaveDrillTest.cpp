// SPDX-License-Identifier: MIT
#include "FontFile.h"
#include "FontImage.h"
#include "Glyphs.h"

#include "FileBytes.h"
#include "FileModes.h"
#include "GlyphTables.h"
#include "PlantedLink.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A different pattern in every glyph of a 16 x 16 cell.
bool Pattern(int code, int x, int y) { return ((y * 16 + x) * 7 + code) % 5 == 0; }

// GoogleTest builds a new fixture for each test, so a test may change modes or lay links in the
// folder without affecting the next. The expected bytes come from the same encoder the tests hand
// the table to, so these tests prove where a save lands and what it leaves behind, not the file
// format.
class SaveDrill : public testing::Test {
protected:
  // The table as the font file holds it.
  [[nodiscard]] std::string TableFile() const {
    const std::vector<std::uint8_t> bytes = EncodeFontFile(SnapshotGlyphs(table_.Entries()));
    return {bytes.begin(), bytes.end()};
  }

  const TempDir dir_;
  const HandMadeTable table_{16, 16, Pattern};
};

// The file's mode refuses writing; as root only once the override is dropped.
TEST_F(SaveDrill, ReadOnlyFileIsRefusedAsUnopenableAndKept) {
  const fs::path file = dir_.Path() / "font.bin";
  ASSERT_TRUE(WriteWholeFile(file, "old contents"));
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  // Set up only after the file is written and its mode changed, and undone at the end of the test
  // body, before the fixture's folder is destroyed.
  FileModesBind modes;
  if (!modes.Holds()) GTEST_SKIP() << "file modes cannot be made to bind for this process";

  EXPECT_EQ(WriteFontFile(file, SnapshotGlyphs(table_.Entries())), SaveStatus::CouldNotOpen);
  EXPECT_EQ(ReadWholeFile(file), "old contents");
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"font.bin"}) << "no temporary file is left";
}

// One layout of links and the outcome of saving through it. Lay is a function because the folder
// does not exist until the fixture of that test is built.
struct LinkedPath {
  const char* Name;
  // Lays out links and files under the folder; returns the path to save to.
  std::function<fs::path(const fs::path&)> Lay;
  SaveStatus Status;
  const char* Written;  // the file that then holds the table, under the folder; null for none
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const LinkedPath& value, std::ostream* out) { *out << value.Name; }

class SaveThroughLinks : public SaveDrill, public testing::WithParamInterface<LinkedPath> {};

TEST_P(SaveThroughLinks, FollowsThemToTheirTargetAndKeepsThem) {
  // Made before Lay runs, because layouts write into this folder or link to it.
  fs::create_directory(dir_.Path() / "real");
  const fs::path path = GetParam().Lay(dir_.Path());
  std::vector<fs::path> links;
  // The links are listed before the save, so one that the save replaced with a plain file is
  // noticed afterwards. The iterator does not enter linked directories by default, so each link is
  // met once as an entry and the walk stays inside the folder.
  for (const auto& item : fs::recursive_directory_iterator(dir_.Path()))
    if (item.is_symlink()) links.push_back(item.path());

  EXPECT_EQ(WriteFontFile(path, SnapshotGlyphs(table_.Entries())), GetParam().Status);
  if (GetParam().Written != nullptr) {
    EXPECT_EQ(ReadWholeFile(dir_.Path() / GetParam().Written), TableFile());
  }
  for (const fs::path& link : links) EXPECT_TRUE(fs::is_symlink(link)) << link << " is still a link";
  // The walk is recursive because a leftover may lie beside the target in "real" as well as beside
  // the link. rfind with position 0 tests for a prefix: it gives 0 for a name that starts with it
  // and npos for any other.
  for (const auto& item : fs::recursive_directory_iterator(dir_.Path())) {
    EXPECT_EQ(item.path().filename().string().rfind(".tarnby-", 0), std::string::npos) << "left behind: " << item.path();
  }
}

// The name generator turns Name into part of the test name, so each Name must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, SaveThroughLinks,
    testing::Values(
        LinkedPath{"DirectoryLink",
                   [](const fs::path& dir) {
                     // A relative link target is resolved from the folder that holds the link, so
                     // "real" means dir / "real" whatever the working directory is.
                     fs::create_directory_symlink("real", dir / "fonts");
                     return dir / "fonts" / "font.bin";
                   },
                   SaveStatus::Saved, "real/font.bin"},
        LinkedPath{"ChainOfLinksToAnExistingFile",
                   [](const fs::path& dir) {
                     // EXPECT and not ASSERT, since ASSERT returns without a value and this lambda
                     // has to return a path.
                     EXPECT_TRUE(WriteWholeFile(dir / "real" / "font.bin", "old contents"));
                     fs::create_symlink("real/font.bin", dir / "second");
                     fs::create_symlink("second", dir / "first");
                     return dir / "first";
                   },
                   SaveStatus::Saved, "real/font.bin"},
        LinkedPath{"DanglingLink",
                   [](const fs::path& dir) {
                     // The link's target does not exist yet, so the save has to create
                     // real/new.bin and leave the link pointing to it.
                     fs::create_symlink("real/new.bin", dir / "link");
                     return dir / "link";
                   },
                   SaveStatus::Saved, "real/new.bin"},
        LinkedPath{"LinkLoop",
                   [](const fs::path& dir) {
                     // Creating a link does not require its target, so the loop can be closed in
                     // two steps. Resolving first leads to second and back to first, and never
                     // reaches a file.
                     fs::create_symlink("second", dir / "first");
                     fs::create_symlink("first", dir / "second");
                     return dir / "first";
                   },
                   SaveStatus::CouldNotOpen, nullptr},
        LinkedPath{"LinkToADirectory",
                   [](const fs::path& dir) {
                     fs::create_directory_symlink("real", dir / "link");
                     return dir / "link";
                   },
                   SaveStatus::CouldNotOpen, nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SaveDrill, LinkToAReadOnlyFileIsRefusedAndTheFileKept) {
  const fs::path file = dir_.Path() / "font.bin";
  ASSERT_TRUE(WriteWholeFile(file, "old contents"));
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  fs::create_symlink("font.bin", dir_.Path() / "link");
  FileModesBind modes;
  if (!modes.Holds()) GTEST_SKIP() << "file modes cannot be made to bind for this process";

  // The mode belongs to the target, so the refusal must come from there. A save that replaced the
  // link itself would succeed, and the check on the link below would fail.
  EXPECT_EQ(WriteFontFile(dir_.Path() / "link", SnapshotGlyphs(table_.Entries())), SaveStatus::CouldNotOpen);
  EXPECT_EQ(ReadWholeFile(file), "old contents");
  EXPECT_TRUE(fs::is_symlink(dir_.Path() / "link"));
}

// A link another user planted in /tmp is not followed, as the kernel would
// not follow it: the save cannot be opened and the link's target is kept.
TEST_F(SaveDrill, LinkPlantedInTheSharedTempFolderIsRefusedAndItsTargetKept) {
  const fs::path file = dir_.Path() / "font.bin";
  ASSERT_TRUE(WriteWholeFile(file, "old contents"));
  const PlantedLink link(file.string());
  if (!link.Planted()) GTEST_SKIP() << link.Why();
  const FollowingLinksAs stranger(link.Stranger());
  EXPECT_EQ(WriteFontFile(link.Path(), SnapshotGlyphs(table_.Entries())), SaveStatus::CouldNotOpen);
  EXPECT_EQ(ReadWholeFile(file), "old contents");
  // Only the target is in this folder; an extra entry would be something the refused save left.
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"font.bin"});
}

}  // namespace
