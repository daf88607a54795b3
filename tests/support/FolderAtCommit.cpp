// SPDX-License-Identifier: MIT
#include "FolderAtCommit.h"

#include "FileBytes.h"
#include "SafeFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>

namespace {

namespace fs = std::filesystem;

// Puts a non-empty folder in the way of one rename: the constructor stores the path and installs
// the hook, and the first rename onto exactly that path creates the folder before renameat2 runs.
std::string folderAt;

int RenameOntoANewFolder(const char* from, const char* to, unsigned int flags) {
  if (!folderAt.empty() && to == folderAt) {
    std::error_code ignored;
    fs::remove(folderAt, ignored);
    fs::create_directory(folderAt, ignored);
    (void)WriteWholeFile(fs::path(folderAt) / "inside", "kept");
    // One shot: later renames onto the path go straight through.
    folderAt.clear();
  }
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

}  // namespace

FolderAtCommit::FolderAtCommit(const std::string& path) {
  folderAt = path;
  SetFileRenamer(&RenameOntoANewFolder);
}

FolderAtCommit::~FolderAtCommit() {
  SetFileRenamer(nullptr);
  folderAt.clear();
}
