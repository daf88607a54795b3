#pragma once

#include <string>
#include <string_view>

// A name as messages show it: between single quotes.
// Appending, rather than `"'" + std::string(text)` or assigning a literal, keeps
// GCC 12's -Wrestrict false positive out of optimised builds.
[[nodiscard]] inline std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '\'').append(text).append(1, '\'');
  return quoted;
}
