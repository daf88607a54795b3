// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// While this lives, the safe writer's commit finds a folder holding a file
// where it renames onto `path`, as if another program had put it there after
// the file was staged; so the rename fails as it would then.
class FolderAtCommit {
public:
  explicit FolderAtCommit(const std::string& path);
  ~FolderAtCommit();
  FolderAtCommit(const FolderAtCommit&) = delete;
  FolderAtCommit& operator=(const FolderAtCommit&) = delete;
};
