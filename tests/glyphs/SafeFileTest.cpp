// SPDX-License-Identifier: MIT
#include "SafeFile.h"
#include "FileBytes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>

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
