// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string_view>

// A file of tests/data (fixtures and golden files), by its path below that
// folder: "fuzz/capture-tiny-line-metrics.bin". The folder is the source
// tree's, known when the tests are built, so a test run from anywhere finds it.
[[nodiscard]] std::filesystem::path TestDataFile(std::string_view name);
