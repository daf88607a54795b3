// SPDX-License-Identifier: MIT
#include "CText.h"

#include "Characters.h"


namespace {

// The UTF-8 length of a bidirectional control at `at`, 0 when there is none:
// U+061C, U+200E, U+200F, U+202A..U+202E and U+2066..U+2069.
std::size_t BidiControlAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u; };
  if (byte(0) == 0xD8 && byte(1) == 0x9C) return 2;
  if (byte(0) != 0xE2) return 0;
  const unsigned second = byte(1), third = byte(2);
  if (second == 0x80 && (third == 0x8E || third == 0x8F || (third >= 0xAA && third <= 0xAE))) return 3;
  if (second == 0x81 && third >= 0xA6 && third <= 0xA9) return 3;
  return 0;
}

// The length of the well-formed UTF-8 character at `at` (no overlong form, no
// surrogate, nothing past U+10FFFF), 0 when the bytes there are none.
std::size_t Utf8At(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u; };
  const unsigned lead = byte(0);
  const bool follows1 = (byte(1) & 0xC0) == 0x80, follows2 = follows1 && (byte(2) & 0xC0) == 0x80,
             follows3 = follows2 && (byte(3) & 0xC0) == 0x80;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return follows1 ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned second = byte(1);
    const bool fits = (lead != 0xE0 || second >= 0xA0) && (lead != 0xED || second < 0xA0);
    return follows2 && fits ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned second = byte(1);
    const bool fits = (lead != 0xF0 || second >= 0x90) && (lead != 0xF4 || second < 0x90);
    return follows3 && fits ? 4 : 0;
  }
  return 0;
}

}  // namespace

std::string CommentSafe(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto u = static_cast<unsigned char>(c);
    if (const std::size_t bidi = BidiControlAt(text, i); bidi > 0) {
      safe += '?';
      i += bidi - 1;
    } else if (u >= 0x80) {
      const std::size_t length = Utf8At(text, i);
      if (length == 0) {
        safe += '?';
      } else {
        safe.append(text.substr(i, length));
        i += length - 1;
      }
    } else if (u < 0x20 || u == 0x7F) {
      safe += '?';
    } else if ((c == '*' || c == '/') && i + 1 < text.size() && text[i + 1] == (c == '*' ? '/' : '*')) {
      safe += c;
      safe += ' ';
    } else if (c == '/' && safe.ends_with("??")) {
      safe += " /";  // the trigraph ??/ would splice the line, which -Wtrigraphs reports
    } else {
      safe += c;
    }
  }
  return safe;
}

std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return columns;
}

std::vector<std::string> WrapWords(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  bool paragraph = false;  // a blank line came since the last word
  int breaks = 0;          // line breaks since the last word
  std::size_t at = 0;
  const auto blank = [](unsigned char u) { return u == ' ' || u == '\t' || u < 0x20 || u == 0x7F; };
  while (at < text.size()) {
    const auto u = static_cast<unsigned char>(text[at]);
    if (u == '\n' || u == '\r') {
      // "\r\n" is one break; two breaks or more end a paragraph.
      if (!(u == '\n' && at > 0 && text[at - 1] == '\r')) ++breaks;
      if (breaks >= 2) paragraph = true;
      ++at;
      continue;
    }
    if (blank(u)) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !blank(static_cast<unsigned char>(text[end]))) ++end;
    const std::string_view word = text.substr(at, end - at);
    at = end;
    const bool broken = breaks > 0;
    breaks = 0;
    if (!line.empty() && (broken || Columns(line) + 1 + Columns(word) > width)) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (paragraph && !lines.empty()) lines.emplace_back();
    paragraph = false;
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string CommentLines(std::string_view label, std::string_view text) {
  constexpr std::size_t Width = 78;
  const std::string indent(Columns(label), ' ');
  std::string out;
  bool first = true;
  for (const std::string& line : WrapWords(text, Width - 3 - indent.size())) {
    if (line.empty()) {
      out += " *\n";
      continue;
    }
    out += " * ";
    out += first ? std::string(label) : indent;
    out += CommentSafe(line) + "\n";
    first = false;
  }
  return out;
}

std::string NoticeCommentLines(std::string_view copyright, std::string_view license) {
  return CommentLines("Copyright: ", copyright) + CommentLines("License:   ", license);
}

std::string NoticeBlock(std::string_view copyright, std::string_view license) {
  const std::string lines = NoticeCommentLines(copyright, license);
  return lines.empty() ? lines : " *\n" + lines;
}
