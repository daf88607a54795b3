// SPDX-License-Identifier: MIT
#include "FileBytes.h"
#include "Subprocess.h"
#include "TempDir.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

// tarnby-dump run as a program the way a hostile user would: runs that fail
// part-way, outputs that are inputs, odd paths and odd targets.

namespace {

namespace fs = std::filesystem;

// Runs tarnby-dump as a child process, directly or through a shell line, and judges it from
// outside: by exit status, by the exact message and by what a fresh folder holds afterwards. In
// these tests status 1 goes with a file that cannot be opened or written, and status 2 with a
// request that is refused, such as clashing outputs, binary data for a terminal or input of the
// wrong size. Tests that guard files lay out the folder, run the program and then compare names
// and contents. Expected texts use "@" for the folder, whose path is known only once the test
// runs.
const std::string Dump = TARNBY_DUMP_PROGRAM;

ProgramRun RunDump(const std::vector<std::string>& args) { return RunProgram(Dump, args); }

// A shell line run with the program as "$0": for redirections and limits.
ProgramRun RunShell(const std::string& line, const std::vector<std::string>& args = {}) {
  // After -c and the line, the shell takes the next argument as $0 and the rest as $1, $2 and so
  // on. Paths thus reach the line as parameters and are never pasted into its text, so quoting
  // "$1" there is enough for any path.
  std::vector<std::string> shellArgs{"-c", line, Dump};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  return RunProgram("/bin/sh", shellArgs);
}

void WriteText(const std::string& path, const std::string& text) {
  // The stream is a temporary, closed at the end of this statement, so the text is in the file
  // before any program is started on it.
  std::ofstream(path, std::ios::binary) << text;
}

// The font file of the start-up font's 16 x 16 cell.
std::string StartupFontFile() { return RunDump({}).Out; }

struct FailedRunCase {
  // Becomes part of the test's name through the generator at the instantiation, so it must be
  // unique in the suite and made of letters, digits or underscores.
  const char* Name;
  // "@" stands for the folder holding font.bin, font.c and sheet.png.
  std::vector<std::string> Args;
  // Looked for anywhere in standard error, not compared with the whole of it.
  const char* Message;
  // Where standard output goes; null leaves it captured by RunProgram as usual.
  const char* StandardOutputFile = nullptr;
};

// GoogleTest finds this by the argument's type and prints the case's name with a failure; without
// it the struct would be shown as raw bytes.
void PrintTo(const FailedRunCase& c, std::ostream* os) { *os << c.Name; }

class FailedRun : public testing::TestWithParam<FailedRunCase> {};

// Each run fails at a write, after the capture, so every other output was
// ready to be put in place.
TEST_P(FailedRun, ChangesNoFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  // Each file's old content carries its own name, so contents that changed places would be noticed
  // as well as contents that were replaced.
  for (const char* name : {"font.bin", "font.c", "sheet.png"}) WriteText(dir.File(name), std::string("old ") + name);
  std::vector<std::string> args;
  for (std::string arg : GetParam().Args) {
    // Only a leading "@" is replaced in arguments, unlike in the clash messages below, where it
    // may stand anywhere.
    if (arg.starts_with("@")) arg = dir.Path().string() + arg.substr(1);
    args.push_back(arg);
  }
  const ProgramRun run = GetParam().StandardOutputFile != nullptr
                             ? RunProgram(Dump, args, StandardOutput::File, GetParam().StandardOutputFile)
                             : RunDump(args);
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find(GetParam().Message), std::string::npos) << run.Err;
  EXPECT_EQ(ReadWholeFile(dir.File("font.bin")), "old font.bin");
  EXPECT_EQ(ReadWholeFile(dir.File("font.c")), "old font.c");
  EXPECT_EQ(ReadWholeFile(dir.File("sheet.png")), "old sheet.png");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"font.bin", "font.c", "sheet.png"}));
}

// The /nonexistent paths fail when they are opened, whereas /dev/full can be opened and fails each
// write with ENOSPC. The messages differ to match: "cannot open ... for writing" against "cannot
// write". In PreviewInAMissingFolder, for example, the font file could be written without trouble,
// yet "old font.bin" must still be there because the preview failed.
INSTANTIATE_TEST_SUITE_P(
    Program, FailedRun,
    testing::Values(
        FailedRunCase{"PreviewInAMissingFolder", {"-o", "@/font.bin", "--preview", "/nonexistent/p.png"},
                      "cannot open '/nonexistent/p.png' for writing: No such file or directory"},
        FailedRunCase{"FontFileInAMissingFolder", {"-o", "/nonexistent/f.bin", "--preview", "@/sheet.png"},
                      "cannot open '/nonexistent/f.bin' for writing: No such file or directory"},
        FailedRunCase{"CSourceThenAFullPreviewDevice", {"--format", "c", "-o", "@/font.c", "--preview", "/dev/full"},
                      "cannot write '/dev/full': No space left on device"},
        FailedRunCase{"ShowToAFullStandardOutput", {"-o", "@/font.bin", "--show", "--preview", "@/sheet.png"},
                      "cannot write standard output: No space left on device\n", "/dev/full"},
        FailedRunCase{"InfoToAFullStandardOutput", {"-o", "@/font.bin", "--info"},
                      "cannot write standard output: No space left on device\n", "/dev/full"},
        FailedRunCase{"FontFileToAFullStandardOutput", {"-o", "-", "--preview", "@/sheet.png"},
                      "cannot write standard output: No space left on device\n", "/dev/full"},
        FailedRunCase{"HelpToAFullStandardOutput", {"--help"},
                      "cannot write standard output: No space left on device\n", "/dev/full"}),
    [](const testing::TestParamInfo<FailedRunCase>& info) { return std::string(info.param.Name); });

struct ClashCase {
  // A plain function pointer, so the lambdas in the cases can capture nothing and get the folder
  // as their parameter.
  const char* Name;
  // Lays out the folder and gives the arguments.
  std::vector<std::string> (*Lay)(const TempDir& dir);
  const char* Message;  // "@" stands for the folder
};

void PrintTo(const ClashCase& c, std::ostream* os) { *os << c.Name; }

class OutputClash : public testing::TestWithParam<ClashCase> {};

TEST_P(OutputClash, IsAUsageErrorAndNothingIsWritten) {
  TempDir dir;
  const std::vector<std::string> args = GetParam().Lay(dir);
  const auto contents = [&dir] {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : dir.Entries()) {
      // One case makes a subfolder, which has no text to read; it is listed with an empty one, so
      // its name still takes part in the comparison.
      files.emplace_back(name, fs::is_regular_file(dir.File(name)) ? ReadWholeFile(dir.File(name)) : "");
    }
    return files;
  };
  const auto before = contents();

  const ProgramRun run = RunDump(args);
  EXPECT_EQ(run.Status, 2);
  std::string message = GetParam().Message;
  // A message may hold several marks, as in "'@/f.bin' is the input '@/f.bin'". The search starts
  // from the front each time, so it ends only because the folder's own path contains no '@'.
  for (std::size_t at; (at = message.find('@')) != std::string::npos;) message.replace(at, 1, dir.Path().string());
  EXPECT_EQ(run.Err, "tarnby-dump: " + message + "\n");
  EXPECT_EQ(contents(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Program, OutputClash,
    testing::Values(
        ClashCase{"PreviewOverTheFileViewed",
                  [](const TempDir& dir) -> std::vector<std::string> {
                    // The start-up font's file is 32 x 16 x 16 = 8192 bytes, the size a 16x16 cell
                    // asks for, so the view itself is valid and only the output is at fault.
                    WriteText(dir.File("f.bin"), StartupFontFile());
                    return {"--view", dir.File("f.bin"), "--cell", "16x16", "--preview", dir.File("f.bin")};
                  },
                  "'@/f.bin' is the input '@/f.bin'; it would be overwritten"},
        ClashCase{"FontFileOverTheFaceFile",
                  [](const TempDir& dir) -> std::vector<std::string> {
                    fs::copy_file(DejaVuSansFile, dir.File("face.ttf"));
                    // The "/./" makes the two spellings differ, so comparing the paths as text
                    // would miss the clash. The message repeats each path as it was given.
                    return {"-f", dir.File("face.ttf"), "-o", dir.Path().string() + "/./face.ttf"};
                  },
                  "'@/./face.ttf' is the input '@/face.ttf'; it would be overwritten"},
        ClashCase{"OutputThroughALinkToTheFaceFile",
                  [](const TempDir& dir) -> std::vector<std::string> {
                    fs::copy_file(DejaVuSansFile, dir.File("face.ttf"));
                    // The link's target is relative and is resolved from the link's own folder, so
                    // it leads to the copy beside it.
                    fs::create_symlink("face.ttf", dir.File("link"));
                    return {"-f", dir.File("face.ttf"), "--preview", dir.File("link")};
                  },
                  "'@/link' is the input '@/face.ttf'; it would be overwritten"},
        ClashCase{"FontFileAndPreviewOnOneExistingFile",
                  [](const TempDir& dir) -> std::vector<std::string> {
                    WriteText(dir.File("same"), "old");
                    return {"-o", dir.File("same"), "--preview", dir.File("same")};
                  },
                  "'@/same' and '@/same' are the same file; each output needs its own"},
        ClashCase{"FontFileAndPreviewOnOneNewPath",
                  [](const TempDir& dir) -> std::vector<std::string> {
                    // Neither output exists yet, so there is no file whose identity could be
                    // compared and the paths have to be resolved. The folder must be real for
                    // "sub/.." to lead back to its parent.
                    fs::create_directory(dir.File("sub"));
                    return {"-o", dir.File("new"), "--preview", dir.Path().string() + "/sub/../new"};
                  },
                  "'@/sub/../new' and '@/new' are the same file; each output needs its own"}),
    [](const testing::TestParamInfo<ClashCase>& info) { return std::string(info.param.Name); });

TEST(OutputClash, CharacterDevicesMayTakeSeveralOutputs) {
  const ProgramRun run = RunDump({"-o", "/dev/null", "--preview", "/dev/null"});
  EXPECT_EQ(run.Status, 0) << run.Err;
}

// The names of a folder's files with their contents.
std::vector<std::pair<std::string, std::string>> Contents(const TempDir& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  // Reads each entry as a file, so it suits only folders that hold no subfolder.
  for (const std::string& name : dir.Entries()) files.emplace_back(name, ReadWholeFile(dir.File(name)));
  return files;
}

struct RedirectedCase {
  const char* Name;
  // Files laid out in the folder first: "face.ttf" is a copy of DejaVu Sans,
  // any other holds the start-up font's file.
  std::vector<std::string> Files;
  const char* Line;     // run by the shell, the program as "$0", the folder as "$1"
  const char* Message;  // "@" stands for the folder
};

void PrintTo(const RedirectedCase& c, std::ostream* os) { *os << c.Name; }

class StandardOutputClash : public testing::TestWithParam<RedirectedCase> {};

// Standard output written while a file it is redirected to is renamed over, or
// appended to an input: the same clash as two outputs naming one file.
TEST_P(StandardOutputClash, IsAUsageErrorAndNothingIsWritten) {
  TempDir dir;
  for (const std::string& name : GetParam().Files) {
    if (name == "face.ttf")
      fs::copy_file(DejaVuSansFile, dir.File(name));
    else
      WriteText(dir.File(name), StartupFontFile());
  }
  // Taken after the layout and before the run, so that it records exactly what the shell line
  // finds.
  const auto before = Contents(dir);
  const ProgramRun run = RunShell(GetParam().Line, {dir.Path().string()});
  EXPECT_EQ(run.Status, 2);
  std::string message = GetParam().Message;
  for (std::size_t at; (at = message.find('@')) != std::string::npos;) message.replace(at, 1, dir.Path().string());
  EXPECT_EQ(run.Err, "tarnby-dump: " + message + "\n");
  EXPECT_EQ(Contents(dir), before);
}

// The lines append with >> because the shell itself empties a file opened with > before the
// program starts. The contents would then differ from those taken before the run, however early
// the program refused.
INSTANTIATE_TEST_SUITE_P(
    Program, StandardOutputClash,
    testing::Values(
        RedirectedCase{"FontFileByDevStdoutBesideShow", {"out.txt"},
                       "\"$0\" -s 6 --show --codes 65 -o /dev/stdout >> \"$1/out.txt\"",
                       "'/dev/stdout' and standard output are the same file; each output needs its own"},
        RedirectedCase{"FontFileByProcSelfFdBesideInfo", {"out.txt"},
                       "\"$0\" --info -o /proc/self/fd/1 >> \"$1/out.txt\"",
                       "'/proc/self/fd/1' and standard output are the same file; each output needs its own"},
        RedirectedCase{"FontFileByTheRedirectedName", {"out.txt"},
                       "\"$0\" --show --codes 65 -o \"$1/out.txt\" >> \"$1/out.txt\"",
                       "'@/out.txt' and standard output are the same file; each output needs its own"},
        RedirectedCase{"PreviewOverTheRedirectedFile", {"out.txt"},
                       "\"$0\" -o - --preview \"$1/out.txt\" >> \"$1/out.txt\"",
                       "'@/out.txt' and standard output are the same file; each output needs its own"},
        RedirectedCase{"FontFileAppendedToTheFace", {"face.ttf"},
                       "\"$0\" -f \"$1/face.ttf\" -o - >> \"$1/face.ttf\"",
                       "standard output is the input '@/face.ttf'; it would be overwritten"},
        RedirectedCase{"ShowAppendedToTheFileViewed", {"f.bin"},
                       "\"$0\" --view \"$1/f.bin\" --cell 16x16 --show >> \"$1/f.bin\"",
                       "standard output is the input '@/f.bin'; it would be overwritten"},
        RedirectedCase{"ShowAppendedToStandardInput", {"f.bin"},
                       "\"$0\" --view - --cell 16x16 --show < \"$1/f.bin\" >> \"$1/f.bin\"",
                       "standard output is the input on standard input; it would be overwritten"},
        RedirectedCase{"PreviewOverStandardInput", {"f.bin"},
                       "\"$0\" --view - --cell 16x16 --preview \"$1/f.bin\" < \"$1/f.bin\"",
                       "'@/f.bin' is the input on standard input; it would be overwritten"}),
    [](const testing::TestParamInfo<RedirectedCase>& info) { return std::string(info.param.Name); });

// Standard output is no clash when nothing else goes to it, or when it is a
// character device, which takes any number of writers.
TEST(StandardOutputClash, OneOutputOnAFileAndSeveralOnADeviceAreTaken) {
  TempDir dir;
  const ProgramRun alone = RunShell("\"$0\" --preview /dev/stdout > \"$1/sheet.png\"", {dir.Path().string()});
  EXPECT_EQ(alone.Status, 0) << alone.Err;
  // A PNG file starts with the byte 0x89 and the letters PNG, so this tells that the picture, and
  // not the font data, went to the file.
  EXPECT_TRUE(ReadWholeFile(dir.File("sheet.png")).starts_with("\x89PNG"));
  const ProgramRun device = RunShell("\"$0\" --show --codes 65 -o /dev/stdout --preview /dev/stdout > /dev/null");
  EXPECT_EQ(device.Status, 0) << device.Err;
}

// The name of the one array a C source declares.
std::string ArrayName(const std::string& source) {
  const std::string declaration = "const unsigned char ";
  const std::size_t start = source.find(declaration);
  // If the declaration is not found, start is npos and this search gives npos too, so the check
  // below covers both. With start at 100 and end at 131, the name begins at 120, after the 20
  // characters of the declaration, and is 131 - 100 - 20 = 11 characters long.
  const std::size_t end = source.find("[] PROGMEM = {", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  return source.substr(start + declaration.size(), end - start - declaration.size());
}

// Two faces of one family, one of them named by path without --bold, used to
// get one default array name. Both arrays go into one program.
TEST(CSourceOutput, FacesOfOneFamilyGetArraysOfTheirOwn) {
  TempDir dir;
  for (const auto& [face, file] : {std::pair{DejaVuSansFile, "regular.c"}, std::pair{DejaVuSansBoldFile, "bold.c"}}) {
    const ProgramRun run = RunDump({"-f", face, "-s", "10", "--format", "c", "-o", dir.File(file)});
    ASSERT_EQ(run.Status, 0) << run.Err;
  }
  const std::string regular = ArrayName(ReadWholeFile(dir.File("regular.c")));
  const std::string bold = ArrayName(ReadWholeFile(dir.File("bold.c")));
  // This prefix also fits the bold face's name, so it does not tell the two apart; the bold check
  // and the common program below do that.
  EXPECT_TRUE(regular.starts_with("dejavu_sans_")) << regular;
  EXPECT_TRUE(bold.starts_with("dejavu_sans_bold_")) << bold;

  // The includes are found beside main.c. Using an element of each array proves that both names
  // exist, and a name given to both would be a redefinition. With -Werror, even a warning from
  // having the two sources together fails the compile.
  WriteText(dir.File("main.c"), "#include \"regular.c\"\n#include \"bold.c\"\n"
                                "int main(void) { return " + regular + "[0] + " + bold + "[0]; }\n");
  const ProgramRun compiled = RunProgram(TARNBY_C_COMPILER, {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror",
                                                             "-o", dir.File("both"), dir.File("main.c")});
  EXPECT_EQ(compiled.Status, 0) << compiled.Err;
}

// A path far past the window's 259 bytes, in folders of 100-byte names.
TEST(LongPath, IsTakenAsTheSystemTakesIt) {
  TempDir dir;
  std::string folder = dir.Path();
  for (int i = 0; i < 4; ++i) {
    // Each folder name stays under the usual limit of 255 bytes for one name, so only the path as
    // a whole is long: four times 101 bytes plus 9 for "/font.bin" are 413, before the temporary
    // folder's own path is counted.
    folder += "/" + std::string(100, static_cast<char>('a' + i));
    ASSERT_TRUE(fs::create_directory(folder));
  }
  const std::string file = folder + "/font.bin";
  ASSERT_GT(file.size(), 400u);
  const ProgramRun run = RunDump({"-o", file, "--preview", folder + "/sheet.png"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // The file must hold the same bytes that a run without arguments writes to standard output.
  EXPECT_EQ(ReadWholeFile(file), StartupFontFile());
  EXPECT_TRUE(fs::is_regular_file(folder + "/sheet.png"));
}

// /dev/stdout leads to whatever standard output is: a pipe is written as it
// stands, a file is replaced.
TEST(StandardOutputByName, ReachesAPipeAndAFile) {
  const std::string expected = StartupFontFile();
  // The status of a pipeline is that of its last command, here wc, so it is the byte count that
  // shows whether the dump arrived whole.
  const ProgramRun piped = RunShell("\"$0\" -o /dev/stdout | wc -c");
  EXPECT_EQ(piped.Status, 0) << piped.Err;
  EXPECT_EQ(std::stoul(piped.Out), expected.size());
  TempDir dir;
  const ProgramRun redirected = RunShell("\"$0\" -o /dev/stdout > \"$1\"", {dir.File("f.bin")});
  EXPECT_EQ(redirected.Status, 0) << redirected.Err;
  EXPECT_EQ(ReadWholeFile(dir.File("f.bin")), expected);
  // Replacing a file may go through a temporary one beside it; nothing but the target may be left.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"f.bin"});
}

// A pseudo-terminal of the test's own, standing for the user's terminal. What
// reaches it is drained as it comes, so a program that writes to it never
// waits for a reader.
class Terminal : public testing::Test {
protected:
  void SetUp() override {
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test program,
    // and O_NONBLOCK keeps a read in the thread from waiting, so the thread can end.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0) GTEST_SKIP() << "no pseudo-terminal here";
    // Access has to be granted and the lock released before anything can open the other end by
    // name.
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    const char* name = ptsname(master_);
    ASSERT_NE(name, nullptr);
    // Copied at once, since ptsname may return a buffer that its next call overwrites.
    slave_ = name;
    // Started last, when the descriptor is open and no longer changes, so the thread may read it
    // without a lock.
    drain_ = std::thread([this] {
      char buffer[4096];
      while (!stop_) {
        pollfd ready{master_, POLLIN, 0};
        // The wait is at most 20 ms, so a request to stop is soon seen. A read that gives nothing
        // is passed over and not taken as the end, because a later run in the same test may open
        // the terminal again.
        if (poll(&ready, 1, 20) <= 0) continue;
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) continue;
        // Held only while appending, never while polling or reading, so Received does not have to
        // wait for the terminal.
        const std::lock_guard<std::mutex> lock(mutex_);
        received_.append(buffer, static_cast<std::size_t>(n));
      }
    });
  }
  void TearDown() override {
    // The order matters: the thread is told to stop, then joined, and only then is its descriptor
    // closed, so it never polls a closed one. This also runs after a skipped or failed SetUp, when
    // the thread may not have been started or the terminal not opened; hence the two checks.
    stop_ = true;
    if (drain_.joinable()) drain_.join();
    if (master_ >= 0) close(master_);
  }
  [[nodiscard]] std::string Received() {
    // Returns a copy made under the lock, as the thread may be appending at the same moment.
    const std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

  int master_ = -1;
  std::string slave_;
  std::thread drain_;
  // Written by the test's thread and read by the draining one, hence atomic.
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  // Shared with the draining thread; used only with mutex_ held.
  std::string received_;
};

TEST_F(Terminal, BinaryIsRefusedWhereverTheOutputLeadsToIt) {
  const std::string refusal =
      "tarnby-dump: refusing to write binary font data to a terminal; use -o FILE or redirect\n";
  const ProgramRun named = RunDump({"-o", slave_});
  EXPECT_EQ(named.Status, 2);
  EXPECT_EQ(named.Err, refusal);
  const ProgramRun throughStandardOutput =
      RunProgram(Dump, {"-o", "/dev/stdout"}, StandardOutput::File, slave_);
  EXPECT_EQ(throughStandardOutput.Status, 2);
  EXPECT_EQ(throughStandardOutput.Err, refusal);
  // The refusals went to the captured standard error, so not one byte may have reached the
  // terminal.
  EXPECT_EQ(Received(), "");
}

// The preview is binary too: refused by the terminal's own name, as
// /dev/stdout, as /dev/stderr and as /dev/tty, the run's controlling terminal.
TEST_F(Terminal, PreviewIsRefusedWhereverItLeadsToIt) {
  const std::string refusal = "tarnby-dump: refusing to write the PNG preview to a terminal; give --preview a file\n";
  const ProgramRun named = RunDump({"--preview", slave_});
  EXPECT_EQ(named.Status, 2);
  EXPECT_EQ(named.Err, refusal);
  const ProgramRun throughStandardOutput =
      RunProgram(Dump, {"-o", "/dev/null", "--preview", "/dev/stdout"}, StandardOutput::File, slave_);
  EXPECT_EQ(throughStandardOutput.Status, 2);
  EXPECT_EQ(throughStandardOutput.Err, refusal);
  // setsid starts a session without a controlling terminal, and -c makes the terminal on standard
  // input the controlling one, which is why the line redirects it. -w waits for the program and
  // passes on its status.
  const ProgramRun controlling = RunShell("setsid -w -c \"$0\" --preview /dev/tty < \"$1\"", {slave_});
  EXPECT_EQ(controlling.Status, 2);
  EXPECT_EQ(controlling.Err, refusal);
  EXPECT_EQ(Received(), "");

  // Standard error on the terminal: the refusal itself is all that reaches it.
  const ProgramRun throughStandardError = RunShell("\"$0\" --preview /dev/stderr 2> \"$1\"", {slave_});
  EXPECT_EQ(throughStandardError.Status, 2);
  // The draining thread may get the text only after the program has ended, so this waits for the
  // line's end, at most 100 x 10 ms, or about one second.
  for (int wait = 0; wait < 100 && Received().find('\n') == std::string::npos; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The terminal's output processing turns the message's "\n" into "\r\n".
  EXPECT_EQ(Received(), "tarnby-dump: refusing to write the PNG preview to a terminal; give --preview a file\r\n");
}

struct ReasonCase {
  const char* Name;
  std::vector<std::string> Args;  // "@" stands for a fresh folder, which holds a folder "d"
  // Compared whole, after the program's name. The words after the last colon are the system's own
  // text for the error, such as "Is a directory" for EISDIR.
  const char* Message;            // "@" as above
};

void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.Name; }

class Reason : public testing::TestWithParam<ReasonCase> {};

TEST_P(Reason, FollowsTheMessageAsGnuToolsGiveIt) {
  TempDir dir;
  ASSERT_TRUE(fs::create_directory(dir.File("d")));
  std::vector<std::string> args;
  for (std::string arg : GetParam().Args) {
    if (arg.starts_with("@")) arg = dir.Path().string() + arg.substr(1);
    args.push_back(arg);
  }
  const ProgramRun run = RunDump(args);
  std::string message = GetParam().Message;
  for (std::size_t at; (at = message.find('@')) != std::string::npos;) message.replace(at, 1, dir.Path().string());
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "tarnby-dump: " + message + "\n");
  // Some cases name "@/f.bin" as output; since the input could not be opened, it must not have
  // been made.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"d"});
}

INSTANTIATE_TEST_SUITE_P(
    Program, Reason,
    testing::Values(
        ReasonCase{"OutputIsAFolder", {"-o", "@/d"}, "cannot open '@/d' for writing: Is a directory"},
        ReasonCase{"PreviewIsAFolder", {"--preview", "@/d"}, "cannot open '@/d' for writing: Is a directory"},
        ReasonCase{"ViewIsAFolder", {"--view", "@/d", "--cell", "8x16", "--show"}, "cannot open '@/d': Is a directory"},
        ReasonCase{"ViewIsMissing", {"--view", "@/none", "--cell", "8x16", "--show"},
                   "cannot open '@/none': No such file or directory"},
        ReasonCase{"FontFileIsAFolder", {"-f", "@/d", "-o", "@/f.bin"}, "cannot open font file '@/d': Is a directory"},
        ReasonCase{"FontFileIsMissing", {"-f", "@/none.ttf", "-o", "@/f.bin"},
                   "cannot open font file '@/none.ttf': No such file or directory"}),
    [](const testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.Name); });

TEST(ControlCharacters, AreEscapedInMessages) {
  TempDir dir;
  // The folder in this path does not exist, so the open fails and the message has to show the
  // name, with its line feed and escape byte.
  const std::string path = dir.File("missing\n\x1b[2J/f.bin");
  const ProgramRun run = RunDump({"-o", path});
  EXPECT_EQ(run.Status, 1);
  // The expected form is shell quoting: the plain quotes close, $'\n\033' gives the control bytes
  // as escapes, and plain quotes open again for the rest. Pasted into a shell that knows $'...',
  // it yields the original path.
  EXPECT_EQ(run.Err, "tarnby-dump: cannot open '" + dir.Path().string() +
                         "/missing'$'\\n\\033''[2J/f.bin' for writing: No such file or directory\n");
}

TEST(ControlCharacters, AreEscapedInTheInfo) {
  TempDir dir;
  const std::string face = dir.File("face\x1b]0;title\a.ttf");
  fs::copy_file(DejaVuSansFile, face);
  const ProgramRun run = RunDump({"-f", face, "--info"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // The same quoting as in messages, now on standard output: the escape byte appears as \033 and
  // the bell as \a, each in a $'...' piece of its own because ordinary text lies between them.
  EXPECT_NE(run.Out.find("face file:  '" + dir.Path().string() + "/face'$'\\033'']0;title'$'\\a''.ttf'\n"), std::string::npos)
      << run.Out;
  EXPECT_EQ(run.Out.find('\x1b'), std::string::npos);
}

// ulimit -f stops the write with SIGXFSZ; the run dies of it, as it would
// without the handler, but its temporary file goes first.
TEST(FatalSignal, RemovesTheTemporaryFile) {
  TempDir dir;
  WriteText(dir.File("old.bin"), "old content");
  // Four blocks are 2048 or 4096 bytes, depending on the shell's unit, and either is less than the
  // 8192 bytes of the font file, so the write is cut off. The shell reports a death by signal as
  // 128 plus its number, for example 153 where SIGXFSZ is 25.
  const ProgramRun run = RunShell("ulimit -f 4; \"$0\" \"$@\"; echo \"status $?\"", {"-o", dir.File("old.bin")});
  EXPECT_EQ(run.Out, "status " + std::to_string(128 + SIGXFSZ) + "\n") << run.Err;
  EXPECT_EQ(ReadWholeFile(dir.File("old.bin")), "old content");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old.bin"});
}

// `timeout` stands for a run that would wait forever, ending it with status 124.
TEST(Fifo, AsTheFontFileIsRefusedWithoutWaitingForAWriter) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("face.ttf").c_str(), 0600), 0);
  const ProgramRun run = RunShell("timeout 20 \"$0\" -f \"$1\" -o \"$2\"", {dir.File("face.ttf"), dir.File("f.bin")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "tarnby-dump: cannot open font file '" + dir.File("face.ttf") + "': not a regular file\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"face.ttf"});
}

// --view reads a FIFO as the stream it is, as `--view -` reads a pipe: from
// the writer that comes after the run has opened it, to that writer's end.
TEST(Fifo, GivenToViewIsReadFromTheWriterThatComes) {
  TempDir dir;
  WriteText(dir.File("f.bin"), StartupFontFile());
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  const ProgramRun fromFile = RunDump({"--view", dir.File("f.bin"), "--cell", "16x16", "--show", "--codes", "65"});
  ASSERT_EQ(fromFile.Status, 0) << fromFile.Err;
  // Runs in the background and sleeps first, so the viewer is normally already waiting in its
  // open. The writer's command comes as $2 and is run by an inner shell with "sh" as its $0 and
  // the folder as its $1. It has a time limit too, since opening a FIFO for writing waits for a
  // reader.
  const std::string later = "(sleep 0.2; timeout 20 sh -c \"$2\" sh \"$1\") & ";
  // The status is saved before wait, which would replace it. Waiting lets the writer finish before
  // the folder is removed.
  const std::string view = "timeout 20 \"$0\" --view \"$1/fifo\" --cell 16x16 --show --codes 65; status=$?; wait; exit $status";

  const ProgramRun written = RunShell(later + view, {dir.Path().string(), "cat \"$1/f.bin\" > \"$1/fifo\""});
  EXPECT_EQ(written.Status, 0) << written.Err;
  EXPECT_EQ(written.Out, fromFile.Out);

  // This writer opens the FIFO and closes it without writing, so the viewer meets the end of the
  // stream at once and counts 0 bytes.
  const ProgramRun silent = RunShell(later + view, {dir.Path().string(), ": > \"$1/fifo\""});
  EXPECT_EQ(silent.Status, 2);
  EXPECT_EQ(silent.Err, "tarnby-dump: '" + dir.File("fifo") +
                            "' holds 0 bytes, but a 16x16 cell needs 8192 (32 x W x C); no cell up to 72x72 fits\n");
}

TEST(ViewStream, EndlessDeviceIsNotGivenASize) {
  // The device never ends, so the run can finish only by giving up once it has more than the 32 x
  // 16 x 16 = 8192 bytes it needs; the message therefore says "more than" and names no total.
  const ProgramRun run = RunDump({"--view", "/dev/zero", "--cell", "16x16", "--show"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err, "tarnby-dump: '/dev/zero' holds more than the 8192 bytes a 16x16 cell needs (32 x W x C)\n");
}

TEST(ViewStream, DashReadsStandardInput) {
  TempDir dir;
  WriteText(dir.File("f.bin"), StartupFontFile());
  const ProgramRun fromFile = RunDump({"--view", dir.File("f.bin"), "--cell", "16x16", "--show", "--codes", "65"});
  ASSERT_EQ(fromFile.Status, 0) << fromFile.Err;
  const ProgramRun fromInput =
      RunShell("\"$0\" --view - --cell 16x16 --show --codes 65 < \"$1\"", {dir.File("f.bin")});
  ASSERT_EQ(fromInput.Status, 0) << fromInput.Err;
  EXPECT_EQ(fromInput.Out, fromFile.Out);
  // Code 65 is 0x41, so this shows that the glyph asked for was really printed and the two outputs
  // are not merely equal and empty.
  EXPECT_NE(fromInput.Out.find("0x41 'A'\n"), std::string::npos);

  // Here the program is the pipeline's last command, so the status is its own. It gets 3 bytes,
  // where an 8x8 cell needs 32 x 8 x 8 = 2048.
  const ProgramRun shortInput = RunShell("printf abc | \"$0\" --view - --cell 8x8 --show");
  EXPECT_EQ(shortInput.Status, 2);
  EXPECT_EQ(shortInput.Err,
            "tarnby-dump: standard input holds 3 bytes, but a 8x8 cell needs 2048 (32 x W x C); no cell up to 72x72 "
            "fits\n");
}

// 72 x 72 cells at scale 16 make a sheet of 16 x (72 x 16 + 1) + 1 = 18449
// pixels a side, past the stated 16384.
TEST(PreviewLimit, LargerSheetIsRefusedBeforeItIsMade) {
  TempDir dir;
  // 32 x 72 x 72 = 165888 bytes is the size that this cell calls for, so the input is accepted and
  // only the scale decides the outcome.
  WriteText(dir.File("big.bin"), std::string(32 * 72 * 72, '\0'));
  const ProgramRun refused =
      RunDump({"--view", dir.File("big.bin"), "--cell", "72x72", "--preview", dir.File("p.png"), "--scale", "16"});
  EXPECT_EQ(refused.Status, 2);
  EXPECT_EQ(refused.Err,
            "tarnby-dump: the preview would be 18449x18449 pixels, more than 16384 on a side; give a smaller "
            "--scale\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"big.bin"});

  // The same input at scale 1 makes a sheet of 16 x (72 + 1) + 1 = 1169 pixels a side, well within
  // the limit, so the refusal above came from the scale alone.
  const ProgramRun fits =
      RunDump({"--view", dir.File("big.bin"), "--cell", "72x72", "--preview", dir.File("p.png"), "--scale", "1"});
  EXPECT_EQ(fits.Status, 0) << fits.Err;
}

}  // namespace
