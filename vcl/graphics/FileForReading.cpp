// SPDX-License-Identifier: MIT
#include "FileForReading.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens a path and hands back a descriptor the caller must close, or the errno of whichever call
// failed.
FileForReading OpenForReading(const std::string& path) {
  FileForReading file;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    file.Error = errno;
    return file;
  }
  struct stat st {};
  const int flags = fstat(fd, &st) == 0 ? fcntl(fd, F_GETFL) : -1;
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    // Saved before close, which may itself change errno.
    file.Error = errno;
    close(fd);
    return file;
  }
  file.Fd = fd;
  file.Type = st.st_mode & S_IFMT;
  return file;
}
