// SPDX-License-Identifier: MIT
#include "Quoting.h"

#include <cstdio>

namespace {

// The length of the UTF-8 character at text[i] that may be shown as it is, or
// 0 for a byte that must be escaped.
std::size_t PrintableLength(std::string_view text, std::size_t i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x20 || byte == 0x7F) return 0;
  if (byte < 0x80) return 1;
  std::size_t length = 0;
  char32_t code = 0;
  if ((byte & 0xE0) == 0xC0) {
    length = 2;
    code = byte & 0x1F;
  } else if ((byte & 0xF0) == 0xE0) {
    length = 3;
    code = byte & 0x0F;
  } else if ((byte & 0xF8) == 0xF0) {
    length = 4;
    code = byte & 0x07;
  } else {
    return 0;
  }
  // Checked before the loop below reads text[i + k], so a character cut off by the end of the text
  // is escaped, not read past.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by length: the lowest code that needs that many bytes. C0 AF decodes to 0x2F, below
  // 0x80, so it is overlong and refused.
  static constexpr char32_t Smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  const bool overlong = code < Smallest[length];
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  const bool c1 = code >= 0x80 && code <= 0x9F;
  if (overlong || surrogate || c1 || code > 0x10FFFF) return 0;
  return length;
}

bool NeedsEscape(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = PrintableLength(text, i);
    if (length == 0) return true;
    i += length;
  }
  return false;
}

// Takes an unsigned char so that bytes from 0x80 up stay positive: 0xFF gives \377, and 0x1B gives
// \033.
void AppendEscape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\v': out += "\\v"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  char octal[8];
  std::snprintf(octal, sizeof octal, "\\%03o", byte);
  out += octal;
}

}  // namespace

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  bool open = false;  // inside '...'
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = PrintableLength(text, i);
    if (length > 0 && text[i] != '\'') {
      if (!open) quoted += '\'';
      open = true;
      quoted.append(text.substr(i, length));
      i += length;
      continue;
    }
    // A single quote cannot stand inside '...', so the open part ends first and the quote follows
    // with a backslash: it's becomes 'it'\''s'.
    if (open) quoted += '\'';
    open = false;
    if (text[i] == '\'') {
      quoted += "\\'";
      ++i;
      continue;
    }
    // Neighbouring bytes to escape share one $'...'. The byte at i is already known to be one, so
    // the loop below advances at least once. U+0085, bytes C2 85, gives $'\302\205', as its second
    // byte alone is refused too.
    quoted += "$'";
    while (i < text.size() && PrintableLength(text, i) == 0) AppendEscape(quoted, static_cast<unsigned char>(text[i++]));
    quoted += '\'';
  }
  // Empty text still gives '', a visible empty shell word.
  if (open || quoted.empty()) quoted += quoted.empty() ? "''" : "'";
  return quoted;
}

std::string Shown(std::string_view text) { return NeedsEscape(text) ? Quoted(text) : std::string(text); }
