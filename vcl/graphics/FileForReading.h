// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include <sys/types.h>

// A file the user named, opened to be read without waiting in open(2): a
// FIFO opened for reading blocks there until a writer comes, perhaps never.
// It is opened with O_NONBLOCK and put back in blocking mode once open, so the
// caller can look at what it is before reading anything.
struct FileForReading {
  int Fd = -1;      // -1 when it could not be opened
  int Error = 0;    // the errno when Fd is -1
  mode_t Type = 0;  // the file type bits of its mode: S_IFREG, S_IFIFO, ...
};

[[nodiscard]] FileForReading OpenForReading(const std::string& path);
