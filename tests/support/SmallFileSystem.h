// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

// A file system of a few blocks, so a test can fill it: a tmpfs of the given
// size on a fresh folder, for as long as the object lives. Mounting needs the
// right to (root, as the tests run in CI); without it Mounted() is false and
// Why() says what the system answered.
class SmallFileSystem {
public:
  explicit SmallFileSystem(std::size_t bytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  [[nodiscard]] bool Mounted() const { return mounted_; }
  [[nodiscard]] const std::string& Why() const { return why_; }
  [[nodiscard]] const std::string& Path() const { return path_; }

  // Takes every free block with a file named "filler"; false if it could not.
  [[nodiscard]] bool Fill() const;

private:
  std::string path_;
  std::string why_;
  bool mounted_ = false;
};
