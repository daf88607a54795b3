// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A fresh folder of the test's own, removed with everything in it when the
// object goes. Throws std::runtime_error when no folder can be made.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
  [[nodiscard]] std::string File(const std::string& name) const { return (path_ / name).string(); }
  // The names directly inside, sorted.
  [[nodiscard]] std::vector<std::string> Entries() const;

private:
  std::filesystem::path path_;
};
