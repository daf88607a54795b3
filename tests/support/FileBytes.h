// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Files as tests handle them: read and written whole, their bytes compared.

// The whole content, or nothing when the file cannot be read.
[[nodiscard]] std::string ReadWholeFile(const std::filesystem::path& path);
// Replaces the file with exactly `bytes`; false when any of it could not be written.
[[nodiscard]] bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

[[nodiscard]] std::vector<std::uint8_t> BytesOf(std::string_view text);

// A failure names the first differing offset, or how the sizes differ.
[[nodiscard]] testing::AssertionResult SameBytes(std::span<const std::uint8_t> expected,
                                                 std::span<const std::uint8_t> actual);
