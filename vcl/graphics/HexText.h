// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Numbers as every output and message writes them in hex; it needs nothing of
// code pages, so the code pages' own messages use it too.

// The digits of every hex number the outputs write, upper case.
inline constexpr char HexDigits[] = "0123456789ABCDEF";

// "0x41": a code as every output labels it, two upper-case hex digits.
[[nodiscard]] std::string CodeText(int code);
// `value` in `digits` upper-case hex digits appended to text (a std::string,
// or anything with its push_back).
template <typename Text>
void AppendHex(Text& text, unsigned value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text.push_back(HexDigits[(value >> shift) & 15u]);
}
// "U+0041", "U+1F600": a Unicode character as messages and labels name it.
[[nodiscard]] std::string CodePointText(char32_t codePoint);
