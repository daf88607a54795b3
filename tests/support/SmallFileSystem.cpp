// SPDX-License-Identifier: MIT
#include "SmallFileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// Builds a size-limited tmpfs on a fresh folder and can fill it until no byte is free. The
// constructor makes the folder, then mounts, and stores a reason when a step fails; the destructor
// undoes just the steps that succeeded.
SmallFileSystem::SmallFileSystem(std::size_t bytes) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tarnby-fs-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    why_ = std::string("cannot make a folder: ") + std::strerror(errno);
    return;
  }
  path_ = pattern;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (mount("tarnby-test", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
  // The lazy unmount takes the tmpfs off the folder at once, even with files still open in it, so
  // that rmdir can follow.
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  if (!path_.empty()) rmdir(path_.c_str());
}

bool SmallFileSystem::Fill() const {
  const int fd = open((path_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::vector<char> block(4096, 'x');
  bool full = false;
  while (!full) {
    const ssize_t n = write(fd, block.data(), block.size());
    // ENOSPC alone counts as full. An interrupted write is tried again, and another error ends the
    // loop with a false result.
    if (n < 0 && errno != EINTR) full = errno == ENOSPC;
    if (n < 0 && errno != EINTR && !full) break;
  }
  // Single bytes, for a last partly used block.
  while (write(fd, block.data(), 1) == 1) {
  }
  return close(fd) == 0 && full;
}
