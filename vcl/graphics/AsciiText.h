// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Family names are compared without regard to case, in ASCII only, so the
// result never depends on the locale.
[[nodiscard]] inline std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}
