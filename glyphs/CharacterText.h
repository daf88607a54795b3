// SPDX-License-Identifier: MIT
#pragma once

#include "CharacterSet.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The characters of a UTF-8 text, such as the strings of a firmware's
// interface: each one once, without the control characters (U+0000..U+001F,
// U+007F..U+009F, the text's own newlines and tabs among them) and U+FEFF
// (a byte order mark), which no font set wants.

[[nodiscard]] constexpr bool LeftOutOfText(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFEFF;
}

// Decodes a text fed in pieces of any size, as it is read. Only well-formed
// UTF-8 is taken: no overlong forms, no surrogates, nothing past U+10FFFF,
// no character cut off by the end.
class TextCharacters {
public:
  // The next piece of the text; false once the text has turned out not to be
  // UTF-8, after which nothing more is taken.
  bool Feed(std::span<const std::uint8_t> bytes);
  // The text has ended; false when it is not UTF-8, also when it ends inside
  // a character.
  bool Finish();

  [[nodiscard]] bool Valid() const { return !faulty_; }
  // Where the fault is: the offset from 0 of the first byte of the sequence
  // that is not UTF-8 (a byte that begins no character, or the start of the
  // character that goes wrong).
  [[nodiscard]] std::uint64_t FaultOffset() const { return faultOffset_; }
  // The fault is only that the text ended inside a character.
  [[nodiscard]] bool EndedInsideCharacter() const { return endedInside_; }
  // What the text holds, up to its fault if it has one; complete once Finish
  // has been called.
  [[nodiscard]] const CharacterSet& Characters() const { return characters_; }

private:
  void Fail(std::uint64_t offset);
  void TakeAscii();

  CharacterSet characters_;
  // The ASCII characters seen, one bit each, given to characters_ at the end.
  std::uint64_t ascii_[2] = {0, 0};
  std::uint64_t offset_ = 0;  // bytes taken so far
  // The character being decoded: its value so far, the continuation bytes
  // still due, the bounds of the next one, where it began.
  char32_t value_ = 0;
  int pending_ = 0;
  std::uint8_t low_ = 0x80;
  std::uint8_t high_ = 0xBF;
  std::uint64_t start_ = 0;
  bool faulty_ = false;
  bool endedInside_ = false;
  std::uint64_t faultOffset_ = 0;
};

enum class TextReadStatus {
  Read,
  NotUtf8,         // see FaultOffset and EndedInsideCharacter
  CouldNotOpen,    // Error holds errno
  NotRegularFile,  // a named FIFO, device or folder: only standard input is read as a stream
  CouldNotRead,    // Error holds errno
};

struct TextReadOutcome {
  TextReadStatus Status = TextReadStatus::Read;
  int Error = 0;
  std::uint64_t FaultOffset = 0;
  bool EndedInsideCharacter = false;
  CharacterSet Characters;
};

// A text file's characters. The file is opened without waiting, so a FIFO
// given by name never holds up the run: it is refused as not a regular file,
// as is a device, which may never end.
[[nodiscard]] TextReadOutcome ReadTextCharacters(const std::string& path);
// The same from an open descriptor read to its end, such as standard input,
// which stays open.
[[nodiscard]] TextReadOutcome ReadTextCharacters(int fd);
