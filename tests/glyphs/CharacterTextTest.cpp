// SPDX-License-Identifier: MIT
#include "CharacterText.h"
#include "FileBytes.h"
#include "FileModes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the decoding of UTF-8 into a set of characters, first from memory and then through files,
// pipes and descriptors. The cases in the table are fed to the decoder whole and in small pieces,
// and must give the same characters or the same fault each time. The file tests write their input
// into a temporary directory and compare the status, the system's error number and the characters.
// BytesIn copies nothing, so the text must outlive the span it returns.
std::span<const std::uint8_t> BytesIn(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Characters are listed in ascending order without repeats, as the decoder's set returns them.
// FaultOffset and EndedInside are compared for invalid text only.
struct TextCase {
  const char* Name;
  // A std::string can hold zero bytes. LowestOfEachLength starts with one and so gives its length,
  // 1 + 2 + 3 + 4 = 10, since a plain literal would end at that byte.
  std::string Text;
  std::vector<char32_t> Characters;  // when it is UTF-8
  bool Valid = true;
  std::uint64_t FaultOffset = 0;
  bool EndedInside = false;
};

// Prints the name, as the text itself may hold control characters or malformed bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.Name; }

struct Decoded {
  bool Valid;
  std::uint64_t FaultOffset;
  bool EndedInside;
  std::vector<char32_t> Characters;
};

// Feeds the text piece by piece; piece must not be 0, or the loop would never advance. substr
// shortens the last piece to what is left. Finish is called after a fault as well as at the end,
// because a character cut off by the end shows only there.
Decoded Decode(std::string_view text, std::size_t piece) {
  TextCharacters decoder;
  for (std::size_t at = 0; at < text.size(); at += piece) {
    if (!decoder.Feed(BytesIn(text.substr(at, piece)))) break;
  }
  const bool valid = decoder.Finish();
  return {valid, decoder.FaultOffset(), decoder.EndedInsideCharacter(), decoder.Characters().Characters()};
}

class TextDecoding : public testing::TestWithParam<TextCase> {};

// Whole, and in pieces of 1, 2, 3 and 7 bytes: a character cut between two
// reads decodes as one.
TEST_P(TextDecoding, GivesItsCharactersOrTheFaultsOffset) {
  const TextCase& c = GetParam();
  // The 1 added to the size keeps the step above 0 for the empty text and still takes any text in
  // one piece.
  for (const std::size_t piece : {c.Text.size() + 1, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
    const Decoded decoded = Decode(c.Text, piece);
    ASSERT_EQ(decoded.Valid, c.Valid) << "pieces of " << piece;
    if (c.Valid) {
      EXPECT_EQ(decoded.Characters, c.Characters) << "pieces of " << piece;
    } else {
      // The offset counts from the start of the text to the first byte of the faulty character,
      // even if that byte came in an earlier piece. For "ab\xE2\x82" in pieces of one byte, the
      // fault shows after four bytes and is still placed at 2.
      EXPECT_EQ(decoded.FaultOffset, c.FaultOffset) << "pieces of " << piece;
      EXPECT_EQ(decoded.EndedInside, c.EndedInside) << "pieces of " << piece;
    }
  }
}

// Leaves Characters empty, because the test does not compare them for invalid text.
TextCase Bad(const char* name, std::string text, std::uint64_t offset, bool endedInside = false) {
  return {name, std::move(text), {}, false, offset, endedInside};
}

// Controls decode but are left out of the set, which is why 0x7F is missing from
// HighestOfEachLength, and 0 and 0x80 from LowestOfEachLength. In ContinuationMissing the literal
// is split before A, since A is a hex digit and would be taken into the escape.
// TooFewAfterGoodCharacters has two good characters of two bytes, so its fault is at 4, where the
// broken character starts, and not at 6, where the wrong byte is.
const TextCase TextCases[] = {
    {"Ascii", "Hello, world", {' ', ',', 'H', 'd', 'e', 'l', 'o', 'r', 'w'}},
    {"AsciiLongerThanAWord", "abcdefghijabcdefghij", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}},
    {"NewlinesTabsAndControlsLeftOut", "A\nB\r\n\tC\x7f\x01", {'A', 'B', 'C'}},
    {"C1ControlsLeftOut", "\xC2\x85\xC2\x9F\xC2\xA0", {0xA0}},
    {"ByteOrderMarkLeftOut", "\xEF\xBB\xBFok\xEF\xBB\xBF", {'k', 'o'}},
    {"CyrillicGreekDegreeAndArrow", "Меню: Ω 20°C →", {' ', '0', '2', ':', 'C', 0xB0, 0x3A9, 0x41C, 0x435, 0x43D, 0x44E, 0x2192}},
    {"FourBytes", "\xF0\x9F\x98\x80", {0x1F600}},
    {"HighestOfEachLength", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", {0x7FF, 0xFFFF, 0x10FFFF}},
    {"LowestOfEachLength", std::string("\x00\xC2\x80\xE0\xA0\x80\xF0\x90\x80\x80", 10), {0x800, 0x10000}},
    {"AroundTheSurrogates", "\xED\x9F\xBF\xEE\x80\x80", {0xD7FF, 0xE000}},
    {"Empty", "", {}},
    Bad("OverlongTwoBytes", "ab\xC0\x80", 2),
    Bad("OverlongTwoBytesC1", "\xC1\xBF", 0),
    Bad("OverlongThreeBytes", "x\xE0\x9F\xBF", 1),
    Bad("OverlongFourBytes", "\xF0\x8F\xBF\xBF", 0),
    Bad("Surrogate", "ok\xED\xA0\x80", 2),
    Bad("LastSurrogate", "\xED\xBF\xBF", 0),
    Bad("PastUnicode", "\xF4\x90\x80\x80", 0),
    Bad("LeadByteF5", "\xF5\x80\x80\x80", 0),
    Bad("ByteFF", "abc\xFF", 3),
    Bad("StrayContinuation", "abc\x80", 3),
    Bad("ContinuationMissing", "\xE2\x82" "A", 0),
    Bad("TooFewAfterGoodCharacters", "\xC3\xA9\xC3\xA9\xE2\x82\xC3\xA9", 4),
    Bad("CutOffByTheEnd", "ab\xE2\x82", 2, true),
    Bad("LeadByteAtTheEnd", "ab\xC3", 2, true),
    Bad("AfterALongAsciiRun", std::string(40, 'a') + "\xC0", 40),
};

INSTANTIATE_TEST_SUITE_P(Cases, TextDecoding, testing::ValuesIn(TextCases),
                         [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.Name); });

TEST(TextDecodingStops, TakesNothingAfterTheFault) {
  TextCharacters decoder;
  EXPECT_FALSE(decoder.Feed(BytesIn("A\xFF")));
  // B is valid by itself, yet it is refused and stays out of the set once a fault has been met.
  // The A before the fault is kept.
  EXPECT_FALSE(decoder.Feed(BytesIn("B")));
  EXPECT_FALSE(decoder.Finish());
  EXPECT_EQ(decoder.FaultOffset(), 1u);
  EXPECT_EQ(decoder.Characters().Characters(), std::vector<char32_t>{'A'});
}

class TextFile : public testing::Test {
protected:
  TempDir dir_;
};

TEST_F(TextFile, ReadsTheCharactersOfAFile) {
  const std::string path = dir_.File("strings.txt");
  ASSERT_TRUE(WriteWholeFile(path, "Ok\nОтмена\n"));
  const TextReadOutcome outcome = ReadTextCharacters(path);
  ASSERT_EQ(outcome.Status, TextReadStatus::Read);
  EXPECT_EQ(outcome.Characters.Characters(),
            (std::vector<char32_t>{'O', 'k', 0x41E, 0x430, 0x435, 0x43C, 0x43D, 0x442}));
}

// Past the reader's own chunk of 64 KiB: a character cut between two reads,
// and a fault found in the second.
TEST_F(TextFile, ReadsPastOneChunk) {
  // 64 KiB are 65536 bytes, so after 65535 letters only the arrow's first byte fits in the first
  // chunk; its other two come with the next.
  std::string text(65535, 'a');
  text += "\xE2\x86\x92";
  const std::string good = dir_.File("good.txt");
  ASSERT_TRUE(WriteWholeFile(good, text));
  const TextReadOutcome read = ReadTextCharacters(good);
  ASSERT_EQ(read.Status, TextReadStatus::Read);
  EXPECT_EQ(read.Characters.Characters(), (std::vector<char32_t>{'a', 0x2192}));

  text += std::string(70000, 'b') + "\xED\xA0\x80";
  const std::string bad = dir_.File("bad.txt");
  ASSERT_TRUE(WriteWholeFile(bad, text));
  const TextReadOutcome faulty = ReadTextCharacters(bad);
  ASSERT_EQ(faulty.Status, TextReadStatus::NotUtf8);
  // The offset counts over the whole file and not within a chunk: 65535 + 3 + 70000 = 135538.
  EXPECT_EQ(faulty.FaultOffset, 65535u + 3u + 70000u);
  EXPECT_FALSE(faulty.EndedInsideCharacter);
}

TEST_F(TextFile, GivesTheSystemsReasonWhenItCannotBeOpened) {
  const TextReadOutcome missing = ReadTextCharacters(dir_.File("missing.txt"));
  EXPECT_EQ(missing.Status, TextReadStatus::CouldNotOpen);
  EXPECT_EQ(missing.Error, ENOENT);

  // On Linux a directory can be opened for reading, and only read() then fails. Reporting EISDIR
  // as CouldNotOpen therefore takes a check of what was opened.
  const TextReadOutcome folder = ReadTextCharacters(dir_.Path().string());
  EXPECT_EQ(folder.Status, TextReadStatus::CouldNotOpen);
  EXPECT_EQ(folder.Error, EISDIR);

  const std::string locked = dir_.File("locked.txt");
  ASSERT_TRUE(WriteWholeFile(locked, "abc"));
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  // Root may open a file whatever its mode, so the test has to know that modes bind before it
  // expects EACCES. The binding stays in scope during the read.
  const FileModesBind binding;
  ASSERT_TRUE(binding.Holds());
  const TextReadOutcome denied = ReadTextCharacters(locked);
  EXPECT_EQ(denied.Status, TextReadStatus::CouldNotOpen);
  EXPECT_EQ(denied.Error, EACCES);
}

// Nobody writes to the FIFO: opening it must not wait for a writer.
TEST_F(TextFile, RefusesANamedFifoWithoutWaiting) {
  const std::string fifo = dir_.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A blocking open of a FIFO for reading waits for a writer, so a mistake here shows as a test
  // that hangs. /dev/null opens at once but is a device, and is refused by its type.
  EXPECT_EQ(ReadTextCharacters(fifo).Status, TextReadStatus::NotRegularFile);
  EXPECT_EQ(ReadTextCharacters("/dev/null").Status, TextReadStatus::NotRegularFile);
}

// A pipe is accepted when passed as a descriptor, though a FIFO named by path is refused. Each
// line has 6 letters of two bytes and a newline, 13 bytes, so 20000 lines make 260000 bytes, and a
// read may end inside a letter.
TEST_F(TextFile, ReadsAPipeToItsEnd) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // More than a pipe buffer, so the writer must wait for the reader.
  std::thread writer([&ends] {
    const std::string line = "Привет\n";
    for (int i = 0; i < 20000; ++i) {
      if (write(ends[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
    }
    // The reader meets the end of the pipe only when the write end is closed, so this runs even if
    // a write failed.
    close(ends[1]);
  });
  const TextReadOutcome outcome = ReadTextCharacters(ends[0]);
  // The writer is joined before the read end is closed, because a write to a pipe without a reader
  // raises SIGPIPE, which by default ends the process.
  writer.join();
  close(ends[0]);
  ASSERT_EQ(outcome.Status, TextReadStatus::Read);
  EXPECT_EQ(outcome.Characters.Characters(), (std::vector<char32_t>{0x41F, 0x432, 0x435, 0x438, 0x440, 0x442}));
}

TEST_F(TextFile, GivesTheSystemsReasonWhenADescriptorCannotBeRead) {
  const int fd = open(dir_.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const TextReadOutcome outcome = ReadTextCharacters(fd);
  // The descriptor remains the test's to close after the read. The error number is already in the
  // outcome, so close cannot disturb it.
  close(fd);
  EXPECT_EQ(outcome.Status, TextReadStatus::CouldNotRead);
  EXPECT_EQ(outcome.Error, EISDIR);
}

}  // namespace
