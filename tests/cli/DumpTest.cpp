// SPDX-License-Identifier: MIT
#include "InProcessDump.h"
#include "FileModes.h"
#include "FontFile.h"
#include "Glyphs.h"
#include "SafeFile.h"

#include "AllocationSeam.h"
#include "FileBytes.h"
#include "FolderAtCommit.h"
#include "PlantedLink.h"
#include "PrivateFonts.h"
#include "SmallFileSystem.h"
#include "TempDir.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The run in-process, where the glyph module's allocation seam reaches the
// out-of-memory paths and the console can claim to be a terminal.

namespace {

// `FailAt` counts blocks from 0: the scratch buffer is 0 and code c is c + 1. Code 0x41 is
// therefore 66, the 67th block.
struct MemoryCase {
  const char* Name;
  int FailAt;  // the scratch buffer is the first block, code c's the (c+2)-th
  const char* Message;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.Name; }

class OutOfMemory : public testing::TestWithParam<MemoryCase> {};

// Runs with no font named, on the start-up font, and asks for two files, so that a file written
// before the failure would show.
TEST_P(OutOfMemory, FailsWithStatusOneAndWritesNothing) {
  TempDir dir;
  DumpResult result;
  {
    // The seam lasts for the run alone; the checks below allocate as usual.
    const AllocationSeam seam(GetParam().FailAt);
    result = DumpInProcess({"-o", dir.File("f.bin"), "--preview", dir.File("p.png")});
  }
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Err, std::string("tarnby-dump: ") + GetParam().Message + "\n");
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
  // The glyph table is global and outlives the run. When code 0x41 fails, the 65 glyphs before it
  // have been allocated already; each entry must be null again, or later runs in this process
  // would find remains.
  for (const TGlyphEntry& entry : Glyphs) EXPECT_EQ(entry.Data, nullptr);
}

// The scratch buffer belongs to no code, so its message names none. The other two show the first
// glyph failing and one in the middle of the table.
INSTANTIATE_TEST_SUITE_P(Dump, OutOfMemory,
                         testing::Values(MemoryCase{"ScratchBuffer", 0, "out of memory"},
                                         MemoryCase{"FirstGlyph", 1, "out of memory at code 0x00"},
                                         MemoryCase{"GlyphOfCodeA", 0x41 + 1, "out of memory at code 0x41"}),
                         [](const testing::TestParamInfo<MemoryCase>& info) { return std::string(info.param.Name); });

// Every output file goes through the core's safe writer: when the new content
// cannot be written in full, the old file stays.
struct FullDisk {
  // /dev/full opens like any file but fails each write with "No space left on device". The name
  // pattern passed in is left unused, so no temporary file appears in the target's folder.
  static int Create(char*) { return open("/dev/full", O_WRONLY | O_CLOEXEC); }
  FullDisk() { SetTempFileCreator(&Create); }
  ~FullDisk() { SetTempFileCreator(nullptr); }
  // The creator is one setting for the whole process; a copy's destructor would take it out while
  // the first object still counts on it.
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
};

// One kind of output. `Options` must end with the option that takes a file name, since the test
// adds the target right behind it.
struct WriteCase {
  const char* Name;
  std::vector<std::string> Options;  // followed by the output file
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.Name; }

class FailedWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(FailedWrite, KeepsTheOldFile) {
  TempDir dir;
  const std::string target = dir.File("old");
  // The stream is a temporary that closes at the end of the statement, so the old content is on
  // disk before the run starts.
  std::ofstream(target) << "old content";
  std::vector<std::string> args = GetParam().Options;
  args.push_back(target);
  DumpResult result;
  {
    // Bound to this block, so that the creator is taken out before the checks and the next test.
    FullDisk disk;
    result = DumpInProcess(args);
  }
  EXPECT_EQ(result.Status, 1);
  // The message names the file the user asked for, not the temporary one the write failed on.
  EXPECT_EQ(result.Err, "tarnby-dump: cannot write '" + target + "': No space left on device\n");
  EXPECT_EQ(ReadWholeFile(target), "old content");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old"});
}

INSTANTIATE_TEST_SUITE_P(Dump, FailedWrite,
                         testing::Values(WriteCase{"FontFile", {"-o"}},
                                         WriteCase{"CSource", {"--format", "c", "-o"}},
                                         WriteCase{"Preview", {"--preview"}}),
                         [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.Name); });

// Two outputs in one run, of which only the second cannot be put in place. The first must then
// keep its old content too: a run replaces both files or neither.
TEST(FailedRename, FailsTheRunWithTheReasonAndKeepsTheOtherFile) {
  TempDir dir;
  std::ofstream(dir.File("font.bin")) << "old font";
  std::ofstream(dir.File("sheet.png")) << "old sheet";
  DumpResult result;
  {
    const FolderAtCommit folder(dir.File("sheet.png"));
    result = DumpInProcess({"-o", dir.File("font.bin"), "--preview", dir.File("sheet.png")});
  }
  EXPECT_EQ(result.Status, 1);
  // A file cannot be renamed on to a folder, and that is the reason given. The folder found at
  // this path afterwards still has its own file, so it was not cleared to make way.
  EXPECT_EQ(result.Err, "tarnby-dump: cannot write '" + dir.File("sheet.png") + "': Is a directory\n");
  EXPECT_EQ(ReadWholeFile(dir.File("font.bin")), "old font");
  EXPECT_EQ(ReadWholeFile(dir.File("sheet.png") + "/inside"), "kept");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"font.bin", "sheet.png"}));
}

TEST(PlantedLink, IsRefusedWithItsNameAndNothingIsWritten) {
  TempDir dir;
  std::ofstream(dir.File("font.bin")) << "old font";
  const PlantedLink link(dir.File("font.bin"));
  // Not every system lets the test set up such a link; then it is skipped with the reason instead
  // of failing.
  if (!link.Planted()) GTEST_SKIP() << link.Why();
  DumpResult result;
  {
    const FollowingLinksAs stranger(link.Stranger());
    // The preview comes first and its path is fine, yet it must not be written either: the refusal
    // of one output stops the whole run.
    result = DumpInProcess({"--preview", dir.File("sheet.png"), "-o", link.Path()});
  }
  EXPECT_EQ(result.Status, 1);
  // The path appears twice, once as the output asked for and once as the link that is refused.
  EXPECT_EQ(result.Err, "tarnby-dump: cannot open '" + link.Path() + "' for writing: '" + link.Path() +
                            "' is a link in a sticky, world-writable folder, owned by neither you nor the folder's "
                            "owner\n");
  EXPECT_EQ(ReadWholeFile(dir.File("font.bin")), "old font");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"font.bin"});
}

// The second argument makes the console claim to be a terminal. With no options the font file goes
// to standard output as bytes, which is refused with status 2; C source is text and goes through,
// even with "-o -" naming standard output outright.
TEST(Terminal, BinaryFontFileIsRefusedButCSourceIsWritten) {
  const DumpResult binary = DumpInProcess({}, true);
  EXPECT_EQ(binary.Status, 2);
  EXPECT_EQ(binary.Out, "");
  EXPECT_EQ(binary.Err, "tarnby-dump: refusing to write binary font data to a terminal; use -o FILE or redirect\n");

  const DumpResult source = DumpInProcess({"--format", "c", "-o", "-"}, true);
  EXPECT_EQ(source.Status, 0) << source.Err;
  EXPECT_NE(source.Out.find("const unsigned char "), std::string::npos);
}

TEST(Terminal, ShowAndInfoStillPrint) {
  // Code 65 is given in decimal and labelled in hexadecimal, 0x41. Both options print text, so the
  // refusal above does not apply.
  const DumpResult shown = DumpInProcess({"--show", "--codes", "65", "--info"}, true);
  EXPECT_EQ(shown.Status, 0) << shown.Err;
  EXPECT_NE(shown.Out.find("cell:       16x16\n"), std::string::npos);
  EXPECT_NE(shown.Out.find("0x41 'A'\n"), std::string::npos);
}

// Lists a folder below the test's own one. The order of a directory iterator is unspecified, so
// the names are sorted to compare with a fixed list.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder)) names.push_back(item.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The start-up font's file, as the run writes it.
std::string StartupFontFile() { return DumpInProcess({}).Out; }

TEST(UnreadableFontFile, IsRefusedWithTheSystemsReason) {
  TempDir dir;
  const std::string face = dir.File("face.ttf");
  std::filesystem::copy_file(DejaVuSansFile, face);
  ASSERT_EQ(chmod(face.c_str(), 0), 0);
  // Root opens a file whatever its mode, which would let the run succeed. The test goes on only
  // where the mode 0 set above really keeps this process out.
  FileModesBind modes;
  if (!modes.Holds()) GTEST_SKIP() << "file modes cannot be made to bind for this process";
  const DumpResult result = DumpInProcess({"-f", face, "-o", dir.File("f.bin")});
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Err, "tarnby-dump: cannot open font file '" + face + "': Permission denied\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"face.ttf"});
}

// A folder that takes no temporary file, on a file system with no room left:
// the file the user may write is kept whole, as it was.
class NoRoomBesideTheTarget : public testing::TestWithParam<mode_t> {};

// Run once with a read-only folder (0555) and once with a sticky one (01777). In both, replacing
// the file by a rename is barred, and writing in place finds no room.
TEST_P(NoRoomBesideTheTarget, KeepsTheOldFileWhole) {
  SmallFileSystem fs(64 * 1024);
  if (!fs.Mounted()) GTEST_SKIP() << fs.Why();
  const std::string folder = fs.Path() + "/fonts";
  // The folder starts out writable so that the old file can be made in it; the mode under test is
  // set further down.
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string target = folder + "/font.bin";
  const std::string old(100, 'o');
  std::ofstream(target) << old;
  // Set by chmod because the mode of a new file is cut by the umask, and the file must be writable
  // for everyone.
  ASSERT_EQ(chmod(target.c_str(), 0666), 0);
  // A sticky folder lets only the owner of the file or of the folder, or root, rename over an
  // entry. Both must belong to others for the rename to be refused.
  if (GetParam() & S_ISVTX) {
    if (geteuid() != 0) GTEST_SKIP() << "giving files to other users needs root";
    // Someone else's file in someone else's sticky folder.
    ASSERT_EQ(chown(target.c_str(), 4243, 4243), 0);
    ASSERT_EQ(chown(folder.c_str(), 4242, 4242), 0);
  }
  ASSERT_EQ(chmod(folder.c_str(), GetParam()), 0);
  // Comes last in the set-up, as making the folder and the old file needs room itself.
  ASSERT_TRUE(fs.Fill());
  DumpResult result;
  {
    FileModesBind modes(true);
    if (!modes.Holds()) GTEST_SKIP() << "file modes cannot be made to bind for this process";
    result = DumpInProcess({"-o", target});
  }
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Err, "tarnby-dump: cannot write '" + target + "': No space left on device\n");
  // Emptying the file before finding out that the new content does not fit would have lost these
  // 100 bytes.
  EXPECT_EQ(ReadWholeFile(target), old);
  EXPECT_EQ(Names(folder), std::vector<std::string>{"font.bin"});
}

INSTANTIATE_TEST_SUITE_P(Dump, NoRoomBesideTheTarget, testing::Values(0555, 01777),
                         [](const testing::TestParamInfo<mode_t>& info) {
                           // Tells the two modes apart by the sticky bit, since a number in octal
                           // makes a poor test name.
                           return std::string(info.param & S_ISVTX ? "StickyFolder" : "ReadOnlyFolder");
                         });

// Someone else's file at mode 666 in a sticky folder: the rename is refused,
// as it is to anyone but the owners, and the file is written in place, as
// `echo > file` would write it.
TEST(StickyFolder, FileTheUserMayWriteIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "giving files to other users needs root";
  TempDir dir;
  const std::string folder = dir.File("shared");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string target = folder + "/font.bin";
  // Longer than the new font file, so writing over it without cutting it off would leave old bytes
  // at the end.
  std::ofstream(target) << std::string(20000, 'o');
  ASSERT_EQ(chown(target.c_str(), 4243, 4243), 0);
  ASSERT_EQ(chmod(target.c_str(), 0666), 0);
  ASSERT_EQ(chown(folder.c_str(), 4242, 4242), 0);
  ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
  // Keeps the inode number to compare with after the run.
  struct stat before {};
  ASSERT_EQ(stat(target.c_str(), &before), 0);
  // Taken from a run to standard output, before file modes are made to bind, so it does not depend
  // on the path under test.
  const std::string expected = StartupFontFile();
  DumpResult result;
  {
    FileModesBind modes(true);
    if (!modes.Holds()) GTEST_SKIP() << "file modes cannot be made to bind for this process";
    result = DumpInProcess({"-o", target});
  }
  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(ReadWholeFile(target), expected) << "the new content alone, the old tail cut off";
  struct stat after {};
  ASSERT_EQ(stat(target.c_str(), &after), 0);
  // The same inode means the file itself was written; a file renamed into its place would have
  // brought a new one, along with the writer's ownership.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, 4243u) << "still its owner's file";
  EXPECT_EQ(Names(folder), std::vector<std::string>{"font.bin"});
}

// A family name is the font file's to choose: a control character in it
// reaches the terminal only escaped, as in messages and --info.
struct FamilyCase {
  const char* Name;
  const char* Family;  // 15 characters, as long as Liberation Mono
  const char* Listed;
};

void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.Name; }

class ListedFamily : public testing::TestWithParam<FamilyCase> {};

TEST_P(ListedFamily, IsEscapedAsTheShellWritesIt) {
  PrivateFontFolder folder;
  // The font is added before the folder is installed, and both before the run that lists the
  // fonts.
  ASSERT_TRUE(folder.Add("renamed.ttf", RenamedLiberationMono(GetParam().Family)));
  ASSERT_TRUE(folder.Install());
  const DumpResult result = DumpInProcess({"--list-fonts"});
  ASSERT_EQ(result.Status, 0) << result.Err;
  // The newlines on both sides ask for a whole line, so an escaped name with anything else beside
  // it does not pass.
  EXPECT_NE(result.Out.find(std::string("\n") + GetParam().Listed + "\n"), std::string::npos) << result.Out;
  EXPECT_EQ(result.Out.find(GetParam().Family), std::string::npos) << "the raw name is never printed";
  EXPECT_NE(result.Out.find("\nLiberation Mono\n"), std::string::npos) << "a plain name stays as it is";
}

// Plain parts stand in single quotes and the control character between them as $'...'. The escape
// character 0x1b is 27, which is 033 in octal. The doubled backslashes are C++ spelling: the
// output has one.
INSTANTIATE_TEST_SUITE_P(Dump, ListedFamily,
                         testing::Values(FamilyCase{"Newline", "Liberation\nMono", "'Liberation'$'\\n''Mono'"},
                                         FamilyCase{"Escape", "Liberation\x1bMono", "'Liberation'$'\\033''Mono'"}),
                         [](const testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.Name); });

}  // namespace
