// SPDX-License-Identifier: MIT
#include "TestData.h"

// Joins the name to a folder fixed at compile time.
std::filesystem::path TestDataFile(std::string_view name) { return std::filesystem::path(TARNBY_TEST_DATA_DIR) / name; }
