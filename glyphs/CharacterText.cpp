// SPDX-License-Identifier: MIT
#include "CharacterText.h"

#include "FileForReading.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

// Decodes UTF-8 arriving in chunks into a set of characters, and reads files and descriptors
// through that decoder. Feed keeps a half-decoded character in members, so a sequence may straddle
// chunks, and collects ASCII in a small bitmap that TakeAscii moves into the set when Finish or
// Fail runs. A fault is final: Feed and Finish return false from then on. The descriptor overload
// feeds until the end or a fault, then asks Finish for the verdict; the path overload opens,
// checks the type and closes around it.
void TextCharacters::Fail(std::uint64_t offset) {
  faulty_ = true;
  faultOffset_ = offset;
  TakeAscii();
}

void TextCharacters::TakeAscii() {
  for (char32_t c = 0; c < 0x80; ++c)
    if ((ascii_[c / 64] >> (c % 64) & 1) != 0 && !LeftOutOfText(c)) characters_.Add(c);
}

// The well-formed sequences of the Unicode standard (its table 3-7): the
// lead byte fixes the length and the range of the second byte, which is what
// shuts out overlong forms, surrogates and values past U+10FFFF; every later
// byte is 80..BF.
bool TextCharacters::Feed(std::span<const std::uint8_t> bytes) {
  if (faulty_) return false;
  const std::uint8_t* p = bytes.data();
  const std::uint8_t* const end = p + bytes.size();
  while (p != end) {
    if (pending_ == 0) {
      // Runs of ASCII, the bulk of most texts, take one bit each.
      while (p != end && *p < 0x80) {
        ascii_[*p / 64] |= std::uint64_t{1} << (*p % 64);
        ++p;
      }
      if (p == end) break;
      const std::uint8_t lead = *p;
      // A whole two-byte character, as Latin, Greek and Cyrillic are written:
      // any such pair is well formed.
      if (lead >= 0xC2 && lead <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
        const char32_t c = (lead & 0x1Fu) << 6 | (p[1] & 0x3Fu);
        if (!LeftOutOfText(c)) characters_.Add(c);
        p += 2;
        continue;
      }
      // offset_ counts completed chunks only, so the position inside this one is added to get an
      // offset in the whole text.
      const std::uint64_t here = offset_ + static_cast<std::uint64_t>(p - bytes.data());
      ++p;
      start_ = here;
      low_ = 0x80;
      high_ = 0xBF;
      if (lead >= 0xC2 && lead <= 0xDF) {
        pending_ = 1;
        value_ = lead & 0x1Fu;
      } else if (lead >= 0xE0 && lead <= 0xEF) {
        pending_ = 2;
        value_ = lead & 0x0Fu;
        // E0 9F BF would decode to U+07FF, which two bytes can hold, so the second byte starts at
        // A0.
        if (lead == 0xE0) low_ = 0xA0;
        if (lead == 0xED) high_ = 0x9F;
      } else if (lead >= 0xF0 && lead <= 0xF4) {
        pending_ = 3;
        value_ = lead & 0x07u;
        if (lead == 0xF0) low_ = 0x90;
        if (lead == 0xF4) high_ = 0x8F;
      } else {
        Fail(here);
        return false;
      }
      continue;
    }
    const std::uint8_t next = *p;
    if (next < low_ || next > high_) {
      // The fault is placed at the lead byte, which may have come in an earlier chunk.
      Fail(start_);
      return false;
    }
    ++p;
    value_ = value_ << 6 | (next & 0x3Fu);
    // The narrowed bounds apply to the second byte alone.
    low_ = 0x80;
    high_ = 0xBF;
    if (--pending_ == 0 && !LeftOutOfText(value_)) characters_.Add(value_);
  }
  offset_ += bytes.size();
  return true;
}

bool TextCharacters::Finish() {
  if (faulty_) return false;
  if (pending_ != 0) {
    pending_ = 0;
    endedInside_ = true;
    Fail(start_);
    return false;
  }
  TakeAscii();
  return true;
}

TextReadOutcome ReadTextCharacters(int fd) {
  TextReadOutcome outcome;
  TextCharacters text;
  std::uint8_t chunk[65536];
  while (true) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      // A signal interrupted the read before it delivered anything, so it is simply repeated.
      if (errno == EINTR) continue;
      outcome.Status = TextReadStatus::CouldNotRead;
      outcome.Error = errno;
      return outcome;
    }
    if (n == 0) break;
    // Leaving on a fault needs no status here: Finish returns false after a failed Feed.
    if (!text.Feed({chunk, static_cast<std::size_t>(n)})) break;
  }
  if (!text.Finish()) {
    outcome.Status = TextReadStatus::NotUtf8;
    outcome.FaultOffset = text.FaultOffset();
    outcome.EndedInsideCharacter = text.EndedInsideCharacter();
    return outcome;
  }
  outcome.Characters = text.Characters();
  return outcome;
}

TextReadOutcome ReadTextCharacters(const std::string& path) {
  TextReadOutcome outcome;
  const FileForReading file = OpenForReading(path);
  if (file.Fd < 0) {
    outcome.Status = TextReadStatus::CouldNotOpen;
    outcome.Error = file.Error;
    return outcome;
  }
  // A directory is reported as a failed open, with the errno that suits it.
  if (file.Type == S_IFDIR) {
    outcome.Status = TextReadStatus::CouldNotOpen;
    outcome.Error = EISDIR;
  } else if (file.Type != S_IFREG) {
    outcome.Status = TextReadStatus::NotRegularFile;
  } else {
    outcome = ReadTextCharacters(file.Fd);
  }
  // close stands first in the condition so that it runs on every outcome; its failure replaces
  // only a successful read, never an earlier error.
  if (close(file.Fd) != 0 && outcome.Status == TextReadStatus::Read) {
    outcome = TextReadOutcome{};
    outcome.Status = TextReadStatus::CouldNotRead;
    outcome.Error = errno;
  }
  return outcome;
}
