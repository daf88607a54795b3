// SPDX-License-Identifier: MIT
#include "HexText.h"

#include <cstdint>

// Formats codes as hex labels through AppendHex; only the low byte of `code` is shown.
std::string CodeText(int code) {
  std::string text = "0x";
  AppendHex(text, static_cast<unsigned>(code) & 0xFFu, 2);
  return text;
}

std::string CodePointText(char32_t codePoint) {
  const auto value = static_cast<std::uint32_t>(codePoint);
  // Four digits at least: U+1F600 grows to five.
  int digits = 4;
  while (digits < 8 && (value >> (4 * digits)) != 0) ++digits;
  std::string text = "U+";
  AppendHex(text, value, digits);
  return text;
}
