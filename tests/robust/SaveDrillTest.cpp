#include "FileModes.h"
#include "PrivateFonts.h"

#include "FontFile.h"
#include "Glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A 16 x 16 table with a different pattern in every glyph.
class Table {
public:
  Table() {
    for (int code = 0; code < GlyphCount; ++code) {
      pixels_[code].resize(256);
      for (int i = 0; i < 256; ++i) pixels_[code][i] = static_cast<std::uint8_t>((i * 7 + code) % 5 == 0);
      entries_[code] = {16, 16, pixels_[code].data()};
    }
  }
  [[nodiscard]] const TGlyphEntry (&Entries() const)[GlyphCount] { return entries_; }
  [[nodiscard]] std::string File() const {
    const std::vector<std::uint8_t> bytes = EncodeFontFile(SnapshotGlyphs(entries_));
    return {bytes.begin(), bytes.end()};
  }

private:
  std::vector<std::uint8_t> pixels_[GlyphCount];
  TGlyphEntry entries_[GlyphCount];
};

void WriteText(const fs::path& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
  ASSERT_EQ(std::fclose(file), 0);
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(dir)) names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SaveDrill : public testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarnby-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path dir_;
  const Table table_;
};

// The file's mode refuses writing; as root only once the override is dropped.
TEST_F(SaveDrill, ReadOnlyFileIsRefusedAsUnopenableAndKept) {
  const fs::path file = dir_ / "font.bin";
  WriteText(file, "old contents");
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  FileModesBind modes;
  if (!modes.Holds()) GTEST_SKIP() << "file modes cannot be made to bind for this process";

  EXPECT_EQ(WriteFontFile(file, SnapshotGlyphs(table_.Entries())), SaveStatus::CouldNotOpen);
  EXPECT_EQ(ReadWholeFile(file), "old contents");
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"font.bin"}) << "no temporary file is left";
}

struct LinkedPath {
  const char* Name;
  // Lays out links and files under the folder; returns the path to save to.
  std::function<fs::path(const fs::path&)> Lay;
  SaveStatus Status;
  const char* Written;  // the file that then holds the table, under the folder; null for none
};
void PrintTo(const LinkedPath& value, std::ostream* out) { *out << value.Name; }

class SaveThroughLinks : public SaveDrill, public testing::WithParamInterface<LinkedPath> {};

TEST_P(SaveThroughLinks, FollowsThemToTheirTargetAndKeepsThem) {
  fs::create_directory(dir_ / "real");
  const fs::path path = GetParam().Lay(dir_);
  std::vector<fs::path> links;
  for (const auto& item : fs::recursive_directory_iterator(dir_))
    if (item.is_symlink()) links.push_back(item.path());

  EXPECT_EQ(WriteFontFile(path, SnapshotGlyphs(table_.Entries())), GetParam().Status);
  if (GetParam().Written != nullptr) {
    EXPECT_EQ(ReadWholeFile(dir_ / GetParam().Written), table_.File());
  }
  for (const fs::path& link : links) EXPECT_TRUE(fs::is_symlink(link)) << link << " is still a link";
  for (const auto& item : fs::recursive_directory_iterator(dir_)) {
    EXPECT_EQ(item.path().filename().string().rfind(".tarnby-", 0), std::string::npos) << "left behind: " << item.path();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SaveThroughLinks,
    testing::Values(
        LinkedPath{"DirectoryLink",
                   [](const fs::path& dir) {
                     fs::create_directory_symlink("real", dir / "fonts");
                     return dir / "fonts" / "font.bin";
                   },
                   SaveStatus::Saved, "real/font.bin"},
        LinkedPath{"ChainOfLinksToAnExistingFile",
                   [](const fs::path& dir) {
                     WriteText(dir / "real" / "font.bin", "old contents");
                     fs::create_symlink("real/font.bin", dir / "second");
                     fs::create_symlink("second", dir / "first");
                     return dir / "first";
                   },
                   SaveStatus::Saved, "real/font.bin"},
        LinkedPath{"DanglingLink",
                   [](const fs::path& dir) {
                     fs::create_symlink("real/new.bin", dir / "link");
                     return dir / "link";
                   },
                   SaveStatus::Saved, "real/new.bin"},
        LinkedPath{"LinkLoop",
                   [](const fs::path& dir) {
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
  const fs::path file = dir_ / "font.bin";
  WriteText(file, "old contents");
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  fs::create_symlink("font.bin", dir_ / "link");
  FileModesBind modes;
  if (!modes.Holds()) GTEST_SKIP() << "file modes cannot be made to bind for this process";

  EXPECT_EQ(WriteFontFile(dir_ / "link", SnapshotGlyphs(table_.Entries())), SaveStatus::CouldNotOpen);
  EXPECT_EQ(ReadWholeFile(file), "old contents");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
}

}  // namespace
