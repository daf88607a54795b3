// SPDX-License-Identifier: MIT
#include "TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

// Makes a uniquely named folder under the system's temporary directory, lists its names, and
// deletes it with its contents when the object ends.
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "tarnby-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken the folder's own write permission away.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  // The error_code overloads keep the destructor from throwing if removal fails.
  fs::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  // directory_iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}
