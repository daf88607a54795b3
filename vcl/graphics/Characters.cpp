// SPDX-License-Identifier: MIT
#include "Characters.h"

#include "CodePage.h"

#include <array>
#include <cstdint>

namespace {

struct Range {
  char32_t First;
  char32_t Last;
};

// Marks that join the character before them, and invisible format controls:
// the soft hyphen, the Arabic letter mark, the zero-width characters and the
// directional marks, the line and paragraph separators, the bidirectional
// embeddings and isolates, the word joiner and the invisible operators.
// General Punctuation's visible signs (U+2030..U+205F: per mille, guillemets,
// primes) are printable.
constexpr std::array<Range, 14> Unprintable{{
    {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00AD, 0x00AD}, {0x0300, 0x036F},
    {0x0591, 0x05C7}, {0x061C, 0x061C}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x200B, 0x200F},
    {0x2028, 0x202E}, {0x2060, 0x206F},
}};


}  // namespace

std::string PrintableCharacter(TFontCharset charset, int code) {
  return PrintableCharacter(CodePage(charset), code);
}

std::string PrintableCharacter(const CodePage& codePage, int code) {
  // A symbol face draws its own pictures, not the byte's Latin letter.
  if (codePage.Symbol() || code < 0 || code > 255) return {};
  return PrintableCodePoint(codePage.ToUnicode(static_cast<std::uint8_t>(code)));
}

std::string PrintableCodePoint(char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFEFF) return {};
  for (const Range& range : Unprintable) {
    if (cp >= range.First && cp <= range.Last) return {};
  }
  std::string text;
  AppendUtf8(text, cp);
  return text;
}

std::string CodeLabel(TFontCharset charset, int code) { return CodeLabel(CodePage(charset), code); }

std::string CodeLabel(const CodePage& codePage, int code) {
  std::string label = CodeText(code);
  const std::string character = PrintableCharacter(codePage, code);
  if (!character.empty()) label += " '" + character + "'";
  return label;
}

std::string CodePointLabel(char32_t codePoint) {
  std::string label = CodePointText(codePoint);
  const std::string character = PrintableCodePoint(codePoint);
  if (!character.empty()) label += " '" + character + "'";
  return label;
}

void AppendUtf8(std::string& text, char32_t cp) {
  if (cp < 0x80) {
    text += static_cast<char>(cp);
  } else if (cp < 0x800) {
    text += static_cast<char>(0xC0 | (cp >> 6));
    text += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    text += static_cast<char>(0xE0 | (cp >> 12));
    text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (cp >> 18));
    text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
