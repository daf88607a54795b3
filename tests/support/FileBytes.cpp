// SPDX-License-Identifier: MIT
#include "FileBytes.h"

#include <algorithm>
#include <fstream>
#include <iterator>

// Reads and writes files whole in binary mode and compares byte sequences, so that a test can
// state the exact content it expects and see where it first differs.
std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only at that point still makes good() return
  // false.
  out.close();
  return out.good();
}

std::vector<std::uint8_t> BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

testing::AssertionResult SameBytes(std::span<const std::uint8_t> expected, std::span<const std::uint8_t> actual) {
  const std::size_t common = std::min(expected.size(), actual.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (expected[i] != actual[i]) {
      // The offset is printed before std::hex and stays decimal. The int conversion prints each
      // byte as a number, not a character.
      return testing::AssertionFailure() << "first difference at offset " << i << ": expected 0x" << std::hex
                                         << int{expected[i]} << ", got 0x" << int{actual[i]};
    }
  }
  // Reached only when the shared part matches: 3 bytes against 5 report identical up to offset 3.
  if (expected.size() != actual.size()) {
    return testing::AssertionFailure() << "sizes differ: expected " << expected.size() << " bytes, got "
                                       << actual.size() << " (identical up to offset " << common << ")";
  }
  return testing::AssertionSuccess();
}
