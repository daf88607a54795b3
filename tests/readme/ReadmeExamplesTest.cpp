// SPDX-License-Identifier: MIT
#include "ReadmeExamples.h"

#include "FileBytes.h"
#include "Subprocess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// The README's examples, run as written: each block in an empty folder, with
// the tests' fonts, the built tarnby-dump first on PATH, and a UTF-8 locale,
// each command by /bin/sh, its output compared with the lines the README
// shows below it. The rule that makes a block an example is in ReadmeExamples.h.

// Names a block in test listings by where it is.
void PrintTo(const ExampleBlock& block, std::ostream* out) { *out << "README line " << block.Line; }

namespace {

// Runs the shell examples of the README and checks that each prints what is shown below it. Every
// block found becomes one parameterized test with its own temporary folder, and its commands run
// in order, each in a new shell, until one fails. Expected and actual output are trimmed of empty
// lines at the end in the same way before they are compared. Two plain tests guard the parser
// itself, one on the real README and one on a small sample text.
const std::filesystem::path Readme = TARNBY_README;
const std::filesystem::path Dump = TARNBY_DUMP_PROGRAM;

std::vector<ExampleBlock> ReadmeExamples() { return FindExamples(ReadWholeFile(Readme)); }

// Inside single quotes the shell leaves all else as it is, so only the quote itself needs care: it
// is closed, escaped and opened again, and it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The first line where two texts differ, both shown, or empty when they are the same.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return {};
  std::istringstream wanted(expected);
  std::istringstream got(actual);
  std::string wantedLine;
  std::string gotLine;
  for (int line = 1;; ++line) {
    const bool haveWanted = static_cast<bool>(std::getline(wanted, wantedLine));
    const bool haveGot = static_cast<bool>(std::getline(got, gotLine));
    // Every line matched, yet the texts are not equal: "a\n" against "a" ends here.
    if (!haveWanted && !haveGot) return "they differ in their line ends";
    // The flags are compared first because a read that failed may leave an older line in its
    // string.
    if (haveWanted != haveGot || wantedLine != gotLine) {
      return "output line " + std::to_string(line) + ": README shows\n  " +
             (haveWanted ? "'" + wantedLine + "'" : "nothing") + "\nthe command printed\n  " +
             (haveGot ? "'" + gotLine + "'" : "nothing");
    }
  }
}

class ReadmeExample : public testing::TestWithParam<ExampleBlock> {
protected:
  static void SetUpTestSuite() {
    const char* path = std::getenv("PATH");
    // Puts the built program's folder first, so it wins over an installed one. The full string is
    // built before setenv replaces the value that path points to.
    setenv("PATH", (Dump.parent_path().string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
  }
};

TEST_P(ReadmeExample, PrintsWhatTheReadmeShows) {
  const ExampleBlock& block = GetParam();
  // One folder for the whole block, so a file made by one command is there for the next.
  TempDir folder;
  std::string notRun;
  int ran = 0;
  for (const ExampleCommand& command : block.Commands) {
    if (!command.NotRunBecause.empty()) {
      notRun += "\n  line " + std::to_string(command.Line) + " (" + command.NotRunBecause + ")";
      continue;
    }
    // Each command gets its own shell, so the cd is repeated and shell variables do not carry
    // over. Standard error is joined to standard output before the command starts; a failed cd
    // ends with 125, which the status check below reports.
    const std::string script = "cd " + ShellQuoted(folder.Path().string()) + " || exit 125\nexec 2>&1\n" +
                               command.Text + "\n";
    ProgramRun run = RunProgram("/bin/sh", {"-c", script});
    while (run.Out.ends_with("\n\n")) run.Out.pop_back();
    // The same trimming as ParseBlock does for the README's side, or a command that prints only
    // empty lines would differ.
    if (run.Out == "\n") run.Out.clear();
    ++ran;
    SCOPED_TRACE("README line " + std::to_string(command.Line) + ": $ " + command.Text);
    // A command that exits with an error fails the test even when its output matches.
    EXPECT_EQ(run.Status, 0) << run.Out;
    const std::string difference = FirstDifference(command.Output, run.Out);
    EXPECT_TRUE(difference.empty()) << difference << "\nwhole output:\n" << run.Out;
    if (run.Status != 0 || !difference.empty()) break;  // what follows builds on it
  }
  // Reached with 0 only when every command is marked as shown, as a command that fails has been
  // counted before the loop ends.
  if (ran == 0) GTEST_SKIP() << "no command here can run in the suite:" << notRun;
  if (!notRun.empty()) std::cout << "shown, not run:" << notRun << "\n";
}

INSTANTIATE_TEST_SUITE_P(Readme, ReadmeExample, testing::ValuesIn(ReadmeExamples()),
                         [](const testing::TestParamInfo<ExampleBlock>& info) { return ExampleName(info.param); });

// A parser that found nothing would pass every example it missed.
TEST(ReadmeExamples, IncludeRunsOfTarnbyDump) {
  int dumps = 0;
  // Counts only commands that begin with the program's name and are not merely shown.
  for (const ExampleBlock& block : ReadmeExamples())
    for (const ExampleCommand& command : block.Commands)
      if (command.Text.starts_with("tarnby-dump ") && command.NotRunBecause.empty()) ++dumps;
  EXPECT_GT(dumps, 0) << "no example in " << Readme << " runs tarnby-dump";
}

TEST(ReadmeExamples, FollowTheRule) {
  const std::vector<ExampleBlock> blocks = FindExamples(
      "# Top\n"
      "\n"
      "A paragraph.\n"
      "\n"
      "    $ printf 'a\\n\\nb\\n' \\\n"
      "          | cat\n"
      "    a\n"
      "\n"
      "    b\n"
      "    $ touch f\n"
      "    $ setfont f    # on a Linux console\n"
      "\n"
      "## Not examples\n"
      "\n"
      "    make all\n"
      "    $ not an example: the block does not start with one\n"
      "\n"
      "```\n"
      "$ echo fenced\n"
      "fenced\n"
      "```\n");
  // The block that opens with "make all" must be missing. An assertion, since the lines below
  // index into the result.
  ASSERT_EQ(blocks.size(), 2u);
  const ExampleBlock& first = blocks[0];
  EXPECT_EQ(first.Line, 5);
  EXPECT_EQ(first.Heading, "Top");
  EXPECT_EQ(ExampleName(first), "Top_Line5");
  ASSERT_EQ(first.Commands.size(), 3u);
  // The second line is indented by 10 spaces in the sample; the block's 4 are taken off and 6
  // stay.
  EXPECT_EQ(first.Commands[0].Text, "printf 'a\\n\\nb\\n' \\\n      | cat");
  // The empty line between a and b is kept, as only those at the end are dropped.
  EXPECT_EQ(first.Commands[0].Output, "a\n\nb\n");
  EXPECT_EQ(first.Commands[1].Line, 10);
  EXPECT_EQ(first.Commands[1].Output, "");
  EXPECT_EQ(first.Commands[1].NotRunBecause, "");
  EXPECT_EQ(first.Commands[2].NotRunBecause, "on a Linux console");
  ASSERT_EQ(blocks[1].Commands.size(), 1u);
  EXPECT_EQ(blocks[1].Line, 19);
  EXPECT_EQ(blocks[1].Commands[0].Text, "echo fenced");
  EXPECT_EQ(blocks[1].Commands[0].Output, "fenced\n");
}

}  // namespace
