#include "SafeFile.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TempFileCreator tempFileCreator = nullptr;

[[nodiscard]] int CreateTempFile(char* pathTemplate) {
  return tempFileCreator != nullptr ? tempFileCreator(pathTemplate) : mkstemp(pathTemplate);
}

[[nodiscard]] bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

[[nodiscard]] SaveStatus WriteInPlace(const std::string& target, std::span<const std::uint8_t> bytes) {
  const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return SaveStatus::CouldNotOpen;
  bool ok = WriteAll(fd, bytes);
  struct stat st {};
  // Devices and pipes have nothing to sync; a regular file here sits in a
  // directory that takes no temporary file.
  if (ok && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ok = fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  return ok ? SaveStatus::Saved : SaveStatus::CouldNotWrite;
}

// The new content goes to a temporary file beside the target and replaces it
// only once it is complete, so a failed save leaves the old file as it was.
[[nodiscard]] SaveStatus ReplaceFile(const std::string& target, mode_t mode,
                                     std::span<const std::uint8_t> bytes) {
  const std::size_t slash = target.rfind('/');
  std::string pathTemplate = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
  if (pathTemplate.back() != '/') pathTemplate += '/';
  pathTemplate += ".tarnby-XXXXXX";

  const int fd = CreateTempFile(pathTemplate.data());
  if (fd < 0) {
    // Writing in place would truncate the old file on a full disk.
    if (errno == ENOSPC || errno == EDQUOT) return SaveStatus::CouldNotWrite;
    return WriteInPlace(target, bytes);
  }
  bool ok = WriteAll(fd, bytes) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok && rename(pathTemplate.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(pathTemplate.c_str());
    return SaveStatus::CouldNotWrite;
  }
  return SaveStatus::Saved;
}

}  // namespace

void SetTempFileCreator(TempFileCreator creator) { tempFileCreator = creator; }

SaveStatus WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (path.empty() || path.size() > MaxPathLength || path.find('\0') != std::string::npos) {
    return SaveStatus::CouldNotOpen;
  }

  std::string target = path;
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char* resolved = realpath(path.c_str(), nullptr);
    // A dangling link: opening it creates its target, as a plain open would.
    if (resolved == nullptr) return WriteInPlace(path, bytes);
    target = resolved;
    std::free(resolved);
  }

  if (stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return WriteInPlace(target, bytes);
    // A rename is not governed by the target's own permissions, so a file that
    // cannot be opened for writing would be replaced all the same; it is
    // refused as opening it would refuse it. Nothing is truncated here.
    const int probe = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (probe < 0 || close(probe) != 0) return SaveStatus::CouldNotOpen;
    return ReplaceFile(target, st.st_mode & 0777, bytes);
  }
  if (errno == ENOENT) {
    const mode_t mask = umask(0);
    umask(mask);
    return ReplaceFile(target, 0666 & ~mask, bytes);
  }
  return WriteInPlace(target, bytes);
}
