// SPDX-License-Identifier: MIT
#include "SafeFile.h"
#include "FileBytes.h"
#include "PlantedLink.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Files staged together, and what becomes of them when the process is ended
// by a signal.

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(StagedFiles, NothingIsInPlaceBeforeCommitAndNothingIsLeftWithoutIt) {
  TempDir dir;
  {
    StagedFiles files;
    ASSERT_EQ(files.Stage(dir.File("a.bin"), Bytes(10, 1)).Status, SaveStatus::Saved);
    ASSERT_EQ(files.Stage(dir.File("b.png"), Bytes(20, 2)).Status, SaveStatus::Saved);
    EXPECT_EQ(dir.Entries().size(), 2u) << "two prepared files";
    for (const std::string& name : dir.Entries()) EXPECT_TRUE(name.starts_with(".tarnby-")) << name;
  }
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});

  StagedFiles files;
  ASSERT_EQ(files.Stage(dir.File("a.bin"), Bytes(10, 1)).Status, SaveStatus::Saved);
  ASSERT_EQ(files.Stage(dir.File("b.png"), Bytes(20, 2)).Status, SaveStatus::Saved);
  ASSERT_EQ(files.Commit().Status, SaveStatus::Saved);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.bin", "b.png"}));
  EXPECT_EQ(ReadWholeFile(dir.File("b.png")), std::string(20, '\2'));
}

TEST(StagedFiles, AFailedDeviceWriteLeavesTheFilesUnchanged) {
  TempDir dir;
  {
    std::FILE* file = std::fopen(dir.File("a.bin").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("old", file);
    ASSERT_EQ(std::fclose(file), 0);
  }
  StagedFiles files;
  ASSERT_EQ(files.Stage(dir.File("a.bin"), Bytes(10, 1)).Status, SaveStatus::Saved);
  ASSERT_EQ(files.Stage("/dev/full", Bytes(10, 1)).Status, SaveStatus::Saved);
  const SaveOutcome committed = files.Commit();
  EXPECT_EQ(committed.Status, SaveStatus::CouldNotWrite);
  EXPECT_EQ(committed.Error, ENOSPC);
  EXPECT_EQ(files.FailedPath(), "/dev/full");
  EXPECT_EQ(ReadWholeFile(dir.File("a.bin")), "old");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.bin"});
}

using Listing = std::vector<std::pair<std::string, std::string>>;

// The names in a folder with what each holds ("<folder>" for a folder).
Listing Contents(const TempDir& dir) {
  Listing files;
  for (const std::string& name : dir.Entries()) {
    const bool folder = std::filesystem::is_directory(dir.File(name));
    files.emplace_back(name, folder ? std::string("<folder>") : ReadWholeFile(dir.File(name)));
  }
  return files;
}

void WriteText(const std::string& path, const std::string& text) { ASSERT_TRUE(WriteWholeFile(path, text)); }

// Renames as the system does, except that a swap of two names is refused, as
// a file system without RENAME_EXCHANGE refuses it.
int RenameWithoutSwaps(const char* from, const char* to, unsigned int flags) {
  if (flags != 0) {
    errno = EINVAL;
    return -1;
  }
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, 0);
}

// Renames as the system does, except onto a path named b.bin, which fails.
int RenameFailsOntoB(const char* from, const char* to, unsigned int flags) {
  if (std::string(to).ends_with("/b.bin")) {
    errno = EIO;
    return -1;
  }
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

struct RenameCase {
  const char* Name;
  FileRenamer Renamer;  // null for the system's own
  int Error;
  Listing After;  // the folder after the failed commit
};

void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.Name; }

class FailedRename : public testing::TestWithParam<RenameCase> {
protected:
  void TearDown() override { SetFileRenamer(nullptr); }
};

// b.bin is swapped for a folder that holds a file after it was staged, so the
// rename over it fails after a.bin and new.bin were put in place.
TEST_P(FailedRename, FailsTheCommitAndTakesBackTheRenamesBeforeIt) {
  TempDir dir;
  WriteText(dir.File("a.bin"), "old a");
  WriteText(dir.File("b.bin"), "old b");
  StagedFiles files;
  ASSERT_EQ(files.Stage(dir.File("a.bin"), Bytes(10, 'A')).Status, SaveStatus::Saved);
  ASSERT_EQ(files.Stage(dir.File("new.bin"), Bytes(10, 'N')).Status, SaveStatus::Saved);
  ASSERT_EQ(files.Stage(dir.File("b.bin"), Bytes(10, 'B')).Status, SaveStatus::Saved);
  ASSERT_EQ(unlink(dir.File("b.bin").c_str()), 0);
  ASSERT_EQ(mkdir(dir.File("b.bin").c_str(), 0755), 0);
  WriteText(dir.File("b.bin") + "/inside", "kept");
  SetFileRenamer(GetParam().Renamer);

  const SaveOutcome committed = files.Commit();
  EXPECT_EQ(committed.Status, SaveStatus::CouldNotWrite);
  EXPECT_EQ(committed.Error, GetParam().Error);
  EXPECT_EQ(files.FailedPath(), dir.File("b.bin"));
  EXPECT_EQ(Contents(dir), GetParam().After) << "no temporary file is left";
  EXPECT_EQ(ReadWholeFile(dir.File("b.bin") + "/inside"), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    SafeFile, FailedRename,
    testing::Values(RenameCase{"TargetBecameAFolder", nullptr, EISDIR, {{"a.bin", "old a"}, {"b.bin", "<folder>"}}},
                    RenameCase{"RenameFails", &RenameFailsOntoB, EIO, {{"a.bin", "old a"}, {"b.bin", "<folder>"}}},
                    // Plain renames cannot be taken back.
                    RenameCase{"FileSystemWithoutSwaps", &RenameWithoutSwaps, EISDIR,
                               {{"a.bin", "AAAAAAAAAA"}, {"b.bin", "<folder>"}, {"new.bin", "NNNNNNNNNN"}}}),
    [](const testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.Name); });

// Another program's file at a name that was free when staged is swapped too,
// so a failure after it puts that file back rather than removing it.
TEST(StagedFiles, FileMadeSinceStagingIsPutBackWhenTheCommitFails) {
  TempDir dir;
  StagedFiles files;
  ASSERT_EQ(files.Stage(dir.File("new.bin"), Bytes(3, 'N')).Status, SaveStatus::Saved);
  ASSERT_EQ(files.Stage(dir.File("b.bin"), Bytes(3, 'B')).Status, SaveStatus::Saved);
  WriteText(dir.File("new.bin"), "theirs");
  ASSERT_EQ(mkdir(dir.File("b.bin").c_str(), 0755), 0);
  WriteText(dir.File("b.bin") + "/inside", "kept");
  const SaveOutcome committed = files.Commit();
  EXPECT_EQ(committed.Status, SaveStatus::CouldNotWrite);
  EXPECT_EQ(committed.Error, EISDIR);
  EXPECT_EQ(Contents(dir), (Listing{{"b.bin", "<folder>"}, {"new.bin", "theirs"}}));
}

TEST(StagedFiles, TargetRemovedSinceStagingIsCreated) {
  TempDir dir;
  WriteText(dir.File("a.bin"), "old a");
  StagedFiles files;
  ASSERT_EQ(files.Stage(dir.File("a.bin"), Bytes(3, 'A')).Status, SaveStatus::Saved);
  ASSERT_EQ(unlink(dir.File("a.bin").c_str()), 0);
  ASSERT_EQ(files.Commit().Status, SaveStatus::Saved);
  EXPECT_EQ(Contents(dir), (Listing{{"a.bin", "AAA"}}));
}

struct LinkRuleCase {
  const char* Name;
  mode_t FolderMode;
  uid_t LinkOwner;      // the folder is user 4242's, the caller is root
  bool ThroughFolder;   // the link leads to the target's folder, not to the target
  bool Refused;
};

void PrintTo(const LinkRuleCase& c, std::ostream* os) { *os << c.Name; }

class LinkInASharedFolder : public testing::TestWithParam<LinkRuleCase> {};

// The kernel's rule, applied by the writer that follows links itself: in a
// sticky folder anyone may write to, a link that is neither the caller's nor
// the folder owner's is not followed, even by root.
TEST_P(LinkInASharedFolder, IsFollowedOnlyByItsOwnerOrTheFoldersOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "giving links to other users needs root";
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("real").c_str(), 0755), 0);
  WriteText(dir.File("real/font.bin"), "old");
  const std::string shared = dir.File("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
  const std::string link = shared + "/link";
  ASSERT_EQ(symlink(GetParam().ThroughFolder ? "../real" : "../real/font.bin", link.c_str()), 0);
  ASSERT_EQ(lchown(link.c_str(), GetParam().LinkOwner, GetParam().LinkOwner), 0);
  ASSERT_EQ(chown(shared.c_str(), 4242, 4242), 0);
  ASSERT_EQ(chmod(shared.c_str(), GetParam().FolderMode), 0);
  const std::string path = GetParam().ThroughFolder ? link + "/font.bin" : link;

  StagedFiles files;
  const SaveOutcome staged = files.Stage(path, Bytes(3, 'N'));
  if (GetParam().Refused) {
    EXPECT_EQ(staged.Status, SaveStatus::CouldNotOpen);
    EXPECT_EQ(staged.Error, EACCES);
    EXPECT_EQ(files.RefusedLink(), link);
  } else {
    ASSERT_EQ(staged.Status, SaveStatus::Saved);
    EXPECT_EQ(files.RefusedLink(), "");
    ASSERT_EQ(files.Commit().Status, SaveStatus::Saved);
  }
  EXPECT_EQ(ReadWholeFile(dir.File("real/font.bin")), GetParam().Refused ? "old" : "NNN");
  EXPECT_EQ(Contents(dir), (Listing{{"real", "<folder>"},
                                                                             {"shared", "<folder>"}}));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

INSTANTIATE_TEST_SUITE_P(
    SafeFile, LinkInASharedFolder,
    testing::Values(LinkRuleCase{"SomeoneElsesLink", 01777, 4243, false, true},
                    LinkRuleCase{"SomeoneElsesLinkToTheFolder", 01777, 4243, true, true},
                    LinkRuleCase{"CallersOwnLink", 01777, 0, false, false},
                    LinkRuleCase{"FolderOwnersLink", 01777, 4242, false, false},
                    LinkRuleCase{"FolderNotSticky", 0777, 4243, false, false},
                    LinkRuleCase{"StickyFolderOthersMayNotWrite", 01775, 4243, false, false}),
    [](const testing::TestParamInfo<LinkRuleCase>& info) { return std::string(info.param.Name); });

// The same rule as any user meets it: a link in the machine's /tmp, planted by
// a user who is not /tmp's owner, followed by a third user and by its owner.
TEST(PlantedLinkInTheTempFolder, IsRefusedToAnotherUserAndFollowedByItsOwner) {
  TempDir dir;
  WriteText(dir.File("font.bin"), "old");
  const PlantedLink link(dir.File("font.bin"));
  if (!link.Planted()) GTEST_SKIP() << link.Why();
  {
    const FollowingLinksAs stranger(link.Stranger());
    StagedFiles files;
    const SaveOutcome staged = files.Stage(link.Path(), Bytes(3, 'N'));
    EXPECT_EQ(staged.Status, SaveStatus::CouldNotOpen);
    EXPECT_EQ(staged.Error, EACCES);
    EXPECT_EQ(files.RefusedLink(), link.Path());
  }
  EXPECT_EQ(Contents(dir), (Listing{{"font.bin", "old"}}));
  {
    const FollowingLinksAs owner(link.Owner());
    EXPECT_EQ(WriteFileSafely(link.Path(), Bytes(3, 'N')), SaveStatus::Saved);
  }
  EXPECT_EQ(Contents(dir), (Listing{{"font.bin", "NNN"}}));
  EXPECT_TRUE(std::filesystem::is_symlink(link.Path()));
}

std::string SignalName(int signal) {
  switch (signal) {
    case SIGHUP: return "Hangup";
    case SIGINT: return "Interrupt";
    case SIGQUIT: return "Quit";
    case SIGTERM: return "Termination";
    case SIGPIPE: return "BrokenPipe";
    case SIGXFSZ: return "FileSizeLimit";
    default: return std::to_string(signal);
  }
}

// In the death test's child: two files prepared, then the signal.
[[noreturn]] void StageTwoThenRaise(const TempDir& dir, int signal) {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  RemoveTempFilesOnFatalSignals();
  StagedFiles files;
  if (files.Stage(dir.File("a.bin"), Bytes(100, 1)).Status != SaveStatus::Saved) std::_Exit(3);
  if (files.Stage(dir.File("b.png"), Bytes(100, 2)).Status != SaveStatus::Saved) std::_Exit(3);
  if (dir.Entries().size() != 2) std::_Exit(5);
  std::raise(signal);
  std::_Exit(files.Commit().Status == SaveStatus::Saved ? 4 : 3);
}

class FatalSignal : public testing::TestWithParam<int> {};

TEST_P(FatalSignal, RemovesThePreparedFilesThenEndsTheProcessAsTheSignalWould) {
  TempDir dir;
  EXPECT_EXIT(StageTwoThenRaise(dir, GetParam()), testing::KilledBySignal(GetParam()), "");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(SafeFile, FatalSignal, testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ),
                         [](const testing::TestParamInfo<int>& info) { return SignalName(info.param); });

// nohup's promise holds: a signal ignored before stays ignored.
TEST(FatalSignal, IgnoredSignalStaysIgnored) {
  TempDir dir;
  std::signal(SIGHUP, SIG_IGN);
  EXPECT_EXIT(StageTwoThenRaise(dir, SIGHUP), testing::ExitedWithCode(4), "");
  std::signal(SIGHUP, SIG_DFL);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.bin", "b.png"}));
}

}  // namespace
