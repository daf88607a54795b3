// SPDX-License-Identifier: MIT
#pragma once

#include "HexText.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text every C file the writers make is built of, written once: the
// comment that carries names from outside, the program-memory preamble, and
// numbers without a formatted print (the writers call these for every field).

// `text` as it may stand inside a C comment: control characters become '?',
// and so do bytes that are no UTF-8 and the bidirectional controls
// (embeddings, overrides, isolates and the directional marks), which gcc warns
// of as a source that reads otherwise than it compiles; "*/" and "/*" get a space between their characters, so
// the comment neither ends early nor nests, and "??/" gets one before its
// slash, so that no trigraph splices the line.
[[nodiscard]] std::string CommentSafe(std::string_view text);

// Columns a UTF-8 text takes, a character each.
[[nodiscard]] std::size_t Columns(std::string_view text);

// The words of `text` in lines of at most `width` columns (a longer word
// alone on its line), for names and notices from outside: its line breaks
// kept, a blank line between paragraphs as an empty line, controls read as
// spaces. None for a text without a word.
[[nodiscard]] std::vector<std::string> WrapWords(std::string_view text, std::size_t width);

// `text` as lines of a block comment, each " * " and at most 78 columns: the
// first after `label`, the rest under it, wrapped as WrapWords does with a
// bare " *" between paragraphs, and each line CommentSafe. Nothing for a text
// without a word.
[[nodiscard]] std::string CommentLines(std::string_view label, std::string_view text);

// The face's copyright and licence, which a derived font should keep, as
// comment lines labelled "Copyright:" and "License:"; nothing for what the
// face does not give.
[[nodiscard]] std::string NoticeCommentLines(std::string_view copyright, std::string_view license);
// The same after a bare " *", to end a file's opening comment; nothing
// without a notice.
[[nodiscard]] std::string NoticeBlock(std::string_view copyright, std::string_view license);

// Makes PROGMEM mean program memory on AVR, as <avr/pgmspace.h> defines it,
// and nothing elsewhere (unless the platform defines it already).
inline constexpr std::string_view ProgramMemoryPreamble =
    "#if defined(__AVR__)\n#include <avr/pgmspace.h>\n#elif !defined(PROGMEM)\n#define PROGMEM\n#endif\n";

// Text written straight into a file's bytes, so that a large file is never
// held twice, as text and then as bytes. It appends as a std::string does.
class TextBytes {
public:
  explicit TextBytes(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  TextBytes& operator+=(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  TextBytes& operator+=(char c) {
    push_back(c);
    return *this;
  }
  void push_back(char c) { bytes_.push_back(static_cast<std::uint8_t>(c)); }
  void append(std::size_t count, char c) { bytes_.insert(bytes_.end(), count, static_cast<std::uint8_t>(c)); }
  void append(const char* first, const char* last) { bytes_.insert(bytes_.end(), first, last); }
  // `count` more characters at the end, to be written in place.
  [[nodiscard]] char* Extend(std::size_t count) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + count);
    return data() + at;
  }
  void resize(std::size_t size) { bytes_.resize(size); }
  [[nodiscard]] char* data() { return reinterpret_cast<char*>(bytes_.data()); }
  void reserve(std::size_t size) { bytes_.reserve(size); }
  [[nodiscard]] std::size_t size() const { return bytes_.size(); }
  [[nodiscard]] char back() const { return static_cast<char>(bytes_.back()); }
  void pop_back() { bytes_.pop_back(); }

private:
  std::vector<std::uint8_t>& bytes_;
};

// "0xAB" appended to text (a std::string or TextBytes).
template <typename Text>
void AppendHexByte(Text& text, std::uint8_t byte) {
  text.append(1, '0');
  text.append(1, 'x');
  text.append(1, HexDigits[byte >> 4]);
  text.append(1, HexDigits[byte & 15]);
}

// Bytes appended as lines of C initializers, twelve a line: "  0xAB, 0xCD,\n".
template <typename Text>
void AppendByteLines(Text& text, const std::uint8_t* bytes, std::size_t count) {
  // Six characters a byte, one more before each line and after it, written in place.
  const std::size_t lines = (count + 11) / 12;
  const std::size_t at = text.size();
  text.resize(at + count * 6 + lines * 2);
  char* out = text.data() + at;
  for (std::size_t i = 0; i < count; ++i) {
    if (i % 12 == 0) *out++ = ' ';
    *out++ = ' ';
    *out++ = '0';
    *out++ = 'x';
    *out++ = HexDigits[bytes[i] >> 4];
    *out++ = HexDigits[bytes[i] & 15];
    *out++ = ',';
    if (i % 12 == 11 || i + 1 == count) *out++ = '\n';
  }
}

// A decimal number appended to text, right-aligned in `width` characters.
template <typename Text>
void AppendNumber(Text& text, long long value, int width = 0) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<int>(end - digits);
  if (width > length) text.append(static_cast<std::size_t>(width - length), ' ');
  text.append(digits, end);
}
