// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A strict reader of our C array source, for the tests and the fuzz target:
// it takes the file only as the writer may make it (its comments closed and
// never nested, no control character but the line end, no bidirectional
// control, the program-memory preamble, the array of two-digit hex bytes and
// the optional NAME_widths[256] of decimals; for a set of characters, also
// <stdint.h>, widths one per record, and the ascending NAME_codepoints[N] of
// Unicode characters with NAME_codepoint_count = N) and gives back what it holds.

struct CArray {
  std::string Name;
  std::vector<std::uint8_t> Bytes;
  bool HasWidths = false;
  std::vector<int> Widths;
  int WidthCount = 0;                // as the width table declares it
  std::vector<char32_t> CodePoints;  // a set's; empty for the 256 codes
};

[[nodiscard]] bool ReadCArrayStrictly(std::string_view source, CArray& array, std::string& error);
