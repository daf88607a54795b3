// SPDX-License-Identifier: MIT
#pragma once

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

// Makes PROGMEM mean program memory on AVR, as <avr/pgmspace.h> defines it,
// and nothing elsewhere (unless the platform defines it already).
inline constexpr std::string_view ProgramMemoryPreamble =
    "#if defined(__AVR__)\n#include <avr/pgmspace.h>\n#elif !defined(PROGMEM)\n#define PROGMEM\n#endif\n";

// "0xAB" appended to text.
void AppendHexByte(std::string& text, std::uint8_t byte);

// Bytes appended as lines of C initializers, twelve a line: "  0xAB, 0xCD,\n".
void AppendByteLines(std::string& text, const std::uint8_t* bytes, std::size_t count);

// A decimal number appended to text, right-aligned in `width` characters.
void AppendNumber(std::string& text, long long value, int width = 0);
