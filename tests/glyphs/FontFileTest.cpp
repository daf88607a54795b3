// SPDX-License-Identifier: MIT
#include "FontFile.h"
#include "FontImage.h"
#include "Glyphs.h"

#include "FileBytes.h"
#include "GlyphTables.h"
#include "TempDir.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs `write` with the process's file size limit at `bytes`, so a write fails
// part-way as on a full disk; SIGXFSZ is ignored meanwhile, so the write
// fails with EFBIG instead of ending the test. False if the limit cannot be set.
[[nodiscard]] bool UnderFileSizeLimit(rlim_t bytes, const std::function<void()>& write) {
  rlimit saved{};
  // Nothing has been changed yet at this point, so there is nothing to put back.
  if (getrlimit(RLIMIT_FSIZE, &saved) != 0) return false;
  // The signal is ignored before the limit drops and handled again only after the limit is
  // restored, so SIGXFSZ can't end the process in between.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, which lets an unprivileged process raise
  // the soft one again afterwards.
  small.rlim_cur = bytes;
  const bool limited = setrlimit(RLIMIT_FSIZE, &small) == 0;
  // The limit holds for the whole process while `write` runs, so the callback should do nothing
  // but the write under test. It must not throw either, since the limit and the handler are put
  // back only after it returns.
  if (limited) write();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
  return limited;
}

// The golden table, 16 x 8: marks at known columns, the code in binary in
// strip 0 row 4, its complement in strip 1 row 5, and a bar across both strips.
bool LayoutInk(int code, int x, int y) {
  switch (y) {
    case 0: return x == 0;
    case 1: return x == 7;
    case 2: return x == 8;
    case 3: return x == 15;
    // The highest bit is leftmost: 0x41 is 01000001, so columns 1 and 7 are ink. The test for x <
    // 8 comes first because 7 - x would otherwise be a negative shift, which is undefined.
    case 4: return x < 8 && ((code >> (7 - x)) & 1) != 0;
    // For 0x41 the complement is 0xBE, 10111110, so the ink is in columns 8 and 10 to 14.
    case 5: return x >= 8 && (((255 - code) >> (15 - x)) & 1) != 0;
    // Columns 3 to 7 are the low five bits of strip 0, 0x1F, and columns 8 to 12 the high five
    // bits of strip 1, 0xF8.
    case 6: return x >= 3 && x <= 12;
    default: return false;
  }
}

// Adding the code inverts the board from one code to the next, so a record that is off by one
// place shows up.
bool Checkerboard(int code, int x, int y) { return (x + y + code) % 2 == 0; }
// In a cell 16 wide this gives one ink pixel per row, and the line moves one column left with each
// code: in row 0, code 0 has column 0 and code 1 has column 15. The pattern repeats after 16
// codes.
bool Diagonal(int code, int x, int y) { return (x + code) % 16 == y % 16; }

// Records follow one another by code; within a record the strips go from left to right, each as
// `height` bytes from top to bottom. In a 16 x 8 cell, code 0x41, strip 1, row 2 is at 65 * 16 + 8
// + 2 = 1050. The width must be a multiple of 8.
std::size_t Offset(int code, int strip, int row, int width, int height) {
  return static_cast<std::size_t>(code * (width / 8) * height + strip * height + row);
}

TEST(FontFileLayout, MatchesGoldenFile) {
  const Bytes golden = BytesOf(ReadWholeFile(TestDataFile("layout-16x8.bin")));
  // Stops here when the golden data is empty, so that the failure points to the file and not to
  // the encoder.
  ASSERT_FALSE(golden.empty());
  const HandMadeTable table(16, 8, LayoutInk);
  EXPECT_TRUE(SameBytes(golden, EncodeFontFile(SnapshotGlyphs(table.Entries()))));
}

TEST(FontFileLayout, ByteForCodeStripRowSitsAtOffsetFormula) {
  const HandMadeTable table(16, 8, LayoutInk);
  const Bytes bytes = EncodeFontFile(SnapshotGlyphs(table.Entries()));
  // Asserted before the indexing below, whose highest offset is 255 * 16 + 8 + 6 = 4094.
  ASSERT_EQ(bytes.size(), 4096u);
  for (int code : {0x00, 0x41, 0xFF}) {
    SCOPED_TRACE("code " + std::to_string(code));
    EXPECT_EQ(bytes[Offset(code, 0, 0, 16, 8)], 0x80) << "column 0 is bit 7";
    EXPECT_EQ(bytes[Offset(code, 0, 1, 16, 8)], 0x01) << "column 7 is bit 0";
    EXPECT_EQ(bytes[Offset(code, 1, 2, 16, 8)], 0x80) << "column 8 opens strip 1";
    EXPECT_EQ(bytes[Offset(code, 1, 3, 16, 8)], 0x01);
    EXPECT_EQ(bytes[Offset(code, 0, 4, 16, 8)], code);
    EXPECT_EQ(bytes[Offset(code, 1, 5, 16, 8)], 255 - code);
    EXPECT_EQ(bytes[Offset(code, 0, 6, 16, 8)], 0x1F);
    EXPECT_EQ(bytes[Offset(code, 1, 6, 16, 8)], 0xF8);
  }
}

// A pixel is ink when it is not 0, whatever its value and wherever it sits in
// its group of eight.
TEST(FontFileLayout, AnyPixelValueButZeroIsASetBit) {
  FontImage image;
  image.CellWidth = 16;
  image.CellHeight = 1;
  image.Codes = 1;
  image.Pixels = {0x80, 0, 0x02, 0, 0, 0x10, 0, 0xFF, 0, 0x40, 0, 0, 0x01, 0, 0, 0x08};
  // In the first group columns 0, 2, 5 and 7 are not zero, 10100101 or 0xA5; in the second,
  // columns 1, 4 and 7 are, 01001001 or 0x49.
  EXPECT_EQ(EncodeFontFile(image), (Bytes{0xA5, 0x49}));
}

// The sides are signed because the same type also carries the zero and negative sizes of the cells
// that must be refused.
struct CellCase {
  int Width;
  int Height;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// CellCase.
void PrintTo(const CellCase& cell, std::ostream* out) { *out << cell.Width << " x " << cell.Height; }

class FontFileSize : public testing::TestWithParam<CellCase> {};

TEST_P(FontFileSize, IsThirtyTwoTimesCell) {
  const auto [width, height] = GetParam();
  const HandMadeTable table(width, height, Checkerboard);
  // 256 codes of width / 8 strips of height bytes come to 32 * width * height: 12288 bytes for 24
  // x 16.
  EXPECT_EQ(EncodeFontFile(SnapshotGlyphs(table.Entries())).size(), static_cast<std::size_t>(32 * width * height));
}

INSTANTIATE_TEST_SUITE_P(Cells, FontFileSize,
                         testing::Values(CellCase{8, 8}, CellCase{16, 16}, CellCase{24, 16}, CellCase{8, 72},
                                         CellCase{72, 72}),
                         [](const testing::TestParamInfo<CellCase>& info) {
                           return std::to_string(info.param.Width) + "x" + std::to_string(info.param.Height);
                         });

TEST(FontFileLayout, OnlyStoredEntriesGiveRecords) {
  const HandMadeTable empty(16, 16, Checkerboard, 0);
  EXPECT_TRUE(EncodeFontFile(SnapshotGlyphs(empty.Entries())).empty());

  // A capture that stopped at code 3 leaves a prefix of the table.
  const HandMadeTable full(16, 16, Checkerboard);
  const HandMadeTable prefix(16, 16, Checkerboard, 3);
  const Bytes all = EncodeFontFile(SnapshotGlyphs(full.Entries()));
  // A 16 x 16 record takes 32 bytes, so three stored entries must give exactly the first 96 bytes
  // of the full table's file, with no padding for the codes that are absent.
  EXPECT_TRUE(SameBytes(Bytes(all.begin(), all.begin() + 3 * 32), EncodeFontFile(SnapshotGlyphs(prefix.Entries()))));
}

// gtest builds a new fixture for each test, so each starts with a folder of its own. The two
// tables encode to 4096 and 8192 bytes, so old and new content differ in length as well as in
// pixels.
class FontFileWrite : public testing::Test {
protected:
  // The creator set by a test outlives that test's fixture, so it is reset here, which also
  // happens when an ASSERT leaves the test early.
  void TearDown() override { SetTempFileCreator(nullptr); }

  const TempDir dir_;
  const HandMadeTable oldTable_{16, 8, LayoutInk};
  const HandMadeTable newTable_{16, 16, Diagonal};
};

TEST_F(FontFileWrite, WritesTheEncodedBytes) {
  const fs::path file = dir_.Path() / "font.bin";
  ASSERT_EQ(WriteFontFile(file, SnapshotGlyphs(newTable_.Entries())), SaveStatus::Saved);
  EXPECT_TRUE(SameBytes(EncodeFontFile(SnapshotGlyphs(newTable_.Entries())), BytesOf(ReadWholeFile(file))));
  EXPECT_EQ(fs::file_size(file), 8192u);
}

TEST_F(FontFileWrite, SavingTwiceGivesIdenticalBytes) {
  const fs::path file = dir_.Path() / "font.bin";
  ASSERT_EQ(WriteFontFile(file, SnapshotGlyphs(newTable_.Entries())), SaveStatus::Saved);
  const Bytes first = BytesOf(ReadWholeFile(file));
  ASSERT_EQ(WriteFontFile(file, SnapshotGlyphs(newTable_.Entries())), SaveStatus::Saved);
  EXPECT_TRUE(SameBytes(first, BytesOf(ReadWholeFile(file))));
  // The folder holds the font alone, so neither save left a temporary file behind.
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"font.bin"});
}

TEST_F(FontFileWrite, ReplacesExistingFileAndKeepsItsPermissions) {
  const fs::path file = dir_.Path() / "font.bin";
  ASSERT_TRUE(WriteWholeFile(file, std::string(100, '\xAA')));
  // 0640 is not the 0644 that a common umask of 022 gives a new file, so under that umask the
  // check shows the old mode was carried over.
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(WriteFontFile(file, SnapshotGlyphs(newTable_.Entries())), SaveStatus::Saved);
  EXPECT_TRUE(SameBytes(EncodeFontFile(SnapshotGlyphs(newTable_.Entries())), BytesOf(ReadWholeFile(file))));
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FontFileWrite, NewFileTakesModeFromUmask) {
  const mode_t previous = umask(027);
  const SaveStatus status = WriteFontFile(dir_.Path() / "font.bin", SnapshotGlyphs(newTable_.Entries()));
  // The umask belongs to the whole process, so it is restored before the first ASSERT that could
  // return early.
  umask(previous);
  ASSERT_EQ(status, SaveStatus::Saved);
  struct stat st {};
  ASSERT_EQ(stat((dir_.Path() / "font.bin").c_str(), &st), 0);
  // 0666 without the bits of 027 is 0640. A file left with the private 0600 of a temporary file
  // would fail here.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FontFileWrite, SymbolicLinkIsFollowedAndItsTargetReplaced) {
  fs::create_directory(dir_.Path() / "real");
  const fs::path target = dir_.Path() / "real" / "font.bin";
  const fs::path link = dir_.Path() / "link.bin";
  ASSERT_TRUE(WriteWholeFile(target, std::string(100, '\xAA')));
  // The link holds a relative path, which resolves from the folder of the link and not from the
  // working directory; the writer has to do the same.
  fs::create_symlink(fs::path("real") / "font.bin", link);

  ASSERT_EQ(WriteFontFile(link, SnapshotGlyphs(newTable_.Entries())), SaveStatus::Saved);
  // Renaming a new file onto the link's own path would have turned the link into a regular file.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(SameBytes(EncodeFontFile(SnapshotGlyphs(newTable_.Entries())), BytesOf(ReadWholeFile(target))));
  EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"link.bin", "real"}));
}

TEST_F(FontFileWrite, WritingToDevFullIsAFailure) {
  // On Linux /dev/full opens for writing but fails writes with ENOSPC, hence CouldNotWrite and not
  // CouldNotOpen.
  EXPECT_EQ(WriteFontFile("/dev/full", SnapshotGlyphs(newTable_.Entries())), SaveStatus::CouldNotWrite);
}

TEST_F(FontFileWrite, FailedWriteKeepsOldFile) {
  const fs::path file = dir_.Path() / "font.bin";
  ASSERT_EQ(WriteFontFile(file, SnapshotGlyphs(oldTable_.Entries())), SaveStatus::Saved);
  const Bytes before = BytesOf(ReadWholeFile(file));

  // A file size limit makes the write fail part-way, as a full disk would.
  SaveStatus status = SaveStatus::Saved;
  ASSERT_TRUE(UnderFileSizeLimit(1000, [&] { status = WriteFontFile(file, SnapshotGlyphs(newTable_.Entries())); }));

  EXPECT_EQ(status, SaveStatus::CouldNotWrite);
  EXPECT_TRUE(SameBytes(before, BytesOf(ReadWholeFile(file))));
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"font.bin"}) << "the temporary file is removed";
}

// Fails as mkstemp does, with -1 and errno set. The errno matters: after EACCES the writer goes on
// to write in place, while after the ENOSPC of DiskFullForTempFile it gives up with CouldNotWrite.
int RefuseTempFile(char*) {
  errno = EACCES;
  return -1;
}

int DiskFullForTempFile(char*) {
  errno = ENOSPC;
  return -1;
}

TEST_F(FontFileWrite, DirectoryWithoutRoomForTempFileIsWrittenInPlace) {
  const fs::path file = dir_.Path() / "font.bin";
  ASSERT_TRUE(WriteWholeFile(file, std::string(100, '\xAA')));
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);

  SetTempFileCreator(&RefuseTempFile);
  ASSERT_EQ(WriteFontFile(file, SnapshotGlyphs(newTable_.Entries())), SaveStatus::Saved);
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  // A replacement made while the old file still existed would have another inode number, so an
  // equal one proves the write went into the file itself.
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, not a replacement";
  EXPECT_TRUE(SameBytes(EncodeFontFile(SnapshotGlyphs(newTable_.Entries())), BytesOf(ReadWholeFile(file))));
}

// Written in place, the old file is only touched once the new content is sure
// to fit: here the file size limit refuses it first, and nothing changes.
TEST_F(FontFileWrite, InPlaceWriteThatCannotFitKeepsTheOldFileWhole) {
  const fs::path file = dir_.Path() / "font.bin";
  const std::string old(100, '\xAA');
  ASSERT_TRUE(WriteWholeFile(file, old));
  SetTempFileCreator(&RefuseTempFile);
  SaveStatus status = SaveStatus::Saved;
  // The limit lies between the old 100 bytes and the new 8192, so a writer that truncated first
  // and then wrote would get part-way and lose the old content.
  ASSERT_TRUE(UnderFileSizeLimit(1000, [&] { status = WriteFontFile(file, SnapshotGlyphs(newTable_.Entries())); }));

  EXPECT_EQ(status, SaveStatus::CouldNotWrite);
  EXPECT_TRUE(SameBytes(BytesOf(old), BytesOf(ReadWholeFile(file))));
}

// A longer old file is cut to the new content's length.
TEST_F(FontFileWrite, InPlaceWriteCutsALongerOldFile) {
  const fs::path file = dir_.Path() / "font.bin";
  // 20000 bytes are more than the new 8192; without the cut, 11808 old bytes would remain at the
  // end.
  ASSERT_TRUE(WriteWholeFile(file, std::string(20000, '\xAA')));
  SetTempFileCreator(&RefuseTempFile);
  ASSERT_EQ(WriteFontFile(file, SnapshotGlyphs(newTable_.Entries())), SaveStatus::Saved);
  EXPECT_TRUE(SameBytes(EncodeFontFile(SnapshotGlyphs(newTable_.Entries())), BytesOf(ReadWholeFile(file))));
}

TEST_F(FontFileWrite, FullDiskForTempFileKeepsOldFile) {
  const fs::path file = dir_.Path() / "font.bin";
  const std::string old(100, '\xAA');
  ASSERT_TRUE(WriteWholeFile(file, old));
  SetTempFileCreator(&DiskFullForTempFile);
  EXPECT_EQ(WriteFontFile(file, SnapshotGlyphs(newTable_.Entries())), SaveStatus::CouldNotWrite);
  EXPECT_TRUE(SameBytes(BytesOf(old), BytesOf(ReadWholeFile(file))));
}

// A path of exactly `length` bytes under the folder, through folders of 60-byte
// names so no name nears the system's 255; the folders are made.
std::string PathOfLength(const fs::path& dir, std::size_t length) {
  std::string path = dir.string();
  // Adds a folder while more than 70 bytes remain: 61 for the folder and its slash, and 9 for the
  // last slash and a name of 8. From a folder path of 20 bytes to 259, the remainder goes 239,
  // 178, 117, 56, and the file name gets 55. `length` must exceed the folder's own path by at
  // least 2, or the unsigned subtraction wraps or leaves no name.
  while (length - path.size() > 1 + 60 + 1 + 8) {
    path += "/" + std::string(60, 'd');
    fs::create_directory(path);
  }
  path += "/";
  path.append(length - path.size(), 'f');
  return path;
}

// The window's path buffer holds 259 bytes and a terminating zero.
TEST_F(FontFileWrite, PathOf259BytesIsSaved) {
  const std::string path = PathOfLength(dir_.Path(), 259);
  ASSERT_EQ(path.size(), 259u);
  EXPECT_EQ(WriteFontFile(path, SnapshotGlyphs(newTable_.Entries())), SaveStatus::Saved);
  EXPECT_TRUE(fs::is_regular_file(path));
}

TEST_F(FontFileWrite, PathOf260BytesCannotBeOpened) {
  const std::string path = PathOfLength(dir_.Path(), 260);
  ASSERT_EQ(path.size(), 260u);
  EXPECT_EQ(WriteFontFile(path, SnapshotGlyphs(newTable_.Entries())), SaveStatus::CouldNotOpen);
  // Checked before WriteFileSafely below creates a file at this same path.
  EXPECT_FALSE(fs::exists(path));
  const Bytes bytes = EncodeFontFile(SnapshotGlyphs(newTable_.Entries()));
  EXPECT_EQ(WriteFileSafely(path, bytes), SaveStatus::Saved) << "the limit is the window's alone";
}

TEST_F(FontFileWrite, MissingDirectoryCannotBeOpened) {
  EXPECT_EQ(WriteFontFile(dir_.Path() / "missing" / "font.bin", SnapshotGlyphs(newTable_.Entries())),
            SaveStatus::CouldNotOpen);
  EXPECT_EQ(WriteFontFile(dir_.Path(), SnapshotGlyphs(newTable_.Entries())), SaveStatus::CouldNotOpen) << "a directory";
}

TEST_F(FontFileWrite, ReadBackGivesTheTable) {
  const fs::path file = dir_.Path() / "font.bin";
  ASSERT_EQ(WriteFontFile(file, SnapshotGlyphs(newTable_.Entries())), SaveStatus::Saved);
  FontImage image;
  const ReadOutcome outcome = ReadFontFile(file, 16, 16, image);
  ASSERT_EQ(outcome.Status, ReadStatus::Read);
  ASSERT_EQ(image.Pixels.size(), 256u * 16 * 16);
  for (int code = 0; code < GlyphCount; ++code) {
    const TGlyphEntry& entry = newTable_.Entries()[code];
    // Compared byte for byte, so the value the reader writes for a set bit must equal the one the
    // table holds for ink.
    ASSERT_TRUE(std::equal(entry.Data, entry.Data + 16 * 16, image.Glyph(code))) << "code " << code;
  }
}

TEST_F(FontFileWrite, ReadingWithAnotherCellIsWrongSize) {
  const fs::path file = dir_.Path() / "font.bin";
  ASSERT_EQ(WriteFontFile(file, SnapshotGlyphs(oldTable_.Entries())), SaveStatus::Saved);
  FontImage image;
  const ReadOutcome outcome = ReadFontFile(file, 16, 16, image);
  EXPECT_EQ(outcome.Status, ReadStatus::WrongSize);
  // The 16 x 8 table was saved as 32 * 16 * 8 = 4096 bytes, while a 16 x 16 cell calls for 8192.
  // The image must stay empty after the refusal.
  EXPECT_EQ(outcome.ActualSize, 4096u);
  EXPECT_EQ(outcome.ExpectedSize, 8192u);
  EXPECT_TRUE(image.Pixels.empty());
}

TEST_F(FontFileWrite, ReadingMissingFileCannotOpen) {
  FontImage image;
  EXPECT_EQ(ReadFontFile(dir_.Path() / "missing.bin", 16, 16, image).Status, ReadStatus::CouldNotOpen);
}

class FontFileBadCell : public testing::TestWithParam<CellCase> {};

TEST_P(FontFileBadCell, IsRefusedBeforeReading) {
  const auto [width, height] = GetParam();
  const Bytes bytes(32, 0);
  FontImage image;
  EXPECT_EQ(DecodeFontFile(bytes.data(), bytes.size(), width, height, image).Status, ReadStatus::BadCellSize);
  // /dev/zero never ends, so a reader that started on it could at best report WrongSize;
  // BadCellSize shows that the cell is judged first.
  EXPECT_EQ(ReadFontFile("/dev/zero", width, height, image).Status, ReadStatus::BadCellSize);
}

// INT_MAX - 7 is a multiple of 8, so that case gets past a check on the width alone and reaches
// the size calculation, whose product no int can hold.
INSTANTIATE_TEST_SUITE_P(Cells, FontFileBadCell,
                         testing::Values(CellCase{0, 8}, CellCase{12, 8}, CellCase{-8, 8}, CellCase{8, 0},
                                         CellCase{8, -1}, CellCase{INT_MAX - 7, INT_MAX}),
                         [](const testing::TestParamInfo<CellCase>& info) {
                           // A minus sign is not allowed in a gtest name, so -8 becomes Minus8.
                           const auto name = [](int n) { return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n); };
                           return name(info.param.Width) + "x" + name(info.param.Height);
                         });

TEST(FontFileDecode, EndlessStreamIsCutOffAsWrongSize) {
  FontImage image;
  const ReadOutcome outcome = ReadFontFile("/dev/zero", 8, 8, image);
  EXPECT_EQ(outcome.Status, ReadStatus::WrongSize);
  // An 8 x 8 font takes 2048 bytes. One byte more is enough to tell a longer file from an exact
  // one, and it bounds the read on a stream without an end.
  EXPECT_EQ(outcome.ActualSize, 2049u) << "reads one byte past the expected size, no more";
}

}  // namespace
