#include "Dump.h"
#include "FontFile.h"
#include "Glyphs.h"

#include "AllocationSeam.h"
#include "FileBytes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>

// The run in-process, where the glyph module's allocation seam reaches the
// out-of-memory paths and the console can claim to be a terminal.

namespace {

struct Result {
  int Status;
  std::string Out;
  std::string Err;
};

Result RunInProcess(const std::vector<std::string>& args, bool terminal = false) {
  std::ostringstream out;
  std::ostringstream err;
  Console console{out, err, terminal};
  const std::vector<std::string_view> views(args.begin(), args.end());
  const int status = TarnbyDumpMain(views, console);
  return {status, out.str(), err.str()};
}

struct MemoryCase {
  const char* Name;
  int FailAt;  // the scratch buffer is the first block, code c's the (c+2)-th
  const char* Message;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.Name; }

class OutOfMemory : public testing::TestWithParam<MemoryCase> {};

TEST_P(OutOfMemory, FailsWithStatusOneAndWritesNothing) {
  TempDir dir;
  Result result;
  {
    const AllocationSeam seam(GetParam().FailAt);
    result = RunInProcess({"-o", dir.File("f.bin"), "--preview", dir.File("p.png")});
  }
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Err, std::string("tarnby-dump: ") + GetParam().Message + "\n");
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
  for (const TGlyphEntry& entry : Glyphs) EXPECT_EQ(entry.Data, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Dump, OutOfMemory,
                         testing::Values(MemoryCase{"ScratchBuffer", 0, "out of memory"},
                                         MemoryCase{"FirstGlyph", 1, "out of memory at code 0x00"},
                                         MemoryCase{"GlyphOfCodeA", 0x41 + 1, "out of memory at code 0x41"}),
                         [](const testing::TestParamInfo<MemoryCase>& info) { return std::string(info.param.Name); });

// Every output file goes through the core's safe writer: when the new content
// cannot be written in full, the old file stays.
struct FullDisk {
  static int Create(char*) { return open("/dev/full", O_WRONLY | O_CLOEXEC); }
  FullDisk() { SetTempFileCreator(&Create); }
  ~FullDisk() { SetTempFileCreator(nullptr); }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
};

struct WriteCase {
  const char* Name;
  std::vector<std::string> Options;  // followed by the output file
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.Name; }

class FailedWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(FailedWrite, KeepsTheOldFile) {
  TempDir dir;
  const std::string target = dir.File("old");
  std::ofstream(target) << "old content";
  std::vector<std::string> args = GetParam().Options;
  args.push_back(target);
  Result result;
  {
    FullDisk disk;
    result = RunInProcess(args);
  }
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Err, "tarnby-dump: cannot write '" + target + "'\n");
  EXPECT_EQ(ReadWholeFile(target), "old content");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old"});
}

INSTANTIATE_TEST_SUITE_P(Dump, FailedWrite,
                         testing::Values(WriteCase{"FontFile", {"-o"}},
                                         WriteCase{"CSource", {"--format", "c", "-o"}},
                                         WriteCase{"Preview", {"--preview"}}),
                         [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.Name); });

TEST(Terminal, BinaryFontFileIsRefusedButCSourceIsWritten) {
  const Result binary = RunInProcess({}, true);
  EXPECT_EQ(binary.Status, 2);
  EXPECT_EQ(binary.Out, "");
  EXPECT_EQ(binary.Err, "tarnby-dump: refusing to write binary font data to a terminal; use -o FILE or redirect\n");

  const Result source = RunInProcess({"--format", "c", "-o", "-"}, true);
  EXPECT_EQ(source.Status, 0) << source.Err;
  EXPECT_NE(source.Out.find("const unsigned char "), std::string::npos);
}

TEST(Terminal, ShowAndInfoStillPrint) {
  const Result shown = RunInProcess({"--show", "--codes", "65", "--info"}, true);
  EXPECT_EQ(shown.Status, 0) << shown.Err;
  EXPECT_NE(shown.Out.find("cell:       16x16\n"), std::string::npos);
  EXPECT_NE(shown.Out.find("0x41 'A'\n"), std::string::npos);
}

}  // namespace
