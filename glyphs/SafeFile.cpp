// SPDX-License-Identifier: MIT
#include "SafeFile.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

TempFileCreator tempFileCreator = nullptr;

[[nodiscard]] int CreateTempFile(char* pathTemplate) {
  return tempFileCreator != nullptr ? tempFileCreator(pathTemplate) : mkstemp(pathTemplate);
}

// Temporary files not yet renamed into place, as C strings in lock-free slots,
// so a signal handler may read them at any moment.
constexpr std::size_t TempSlots = 64;
std::array<std::atomic<char*>, TempSlots> tempPaths{};

constexpr std::array FatalSignals{SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ};

[[nodiscard]] sigset_t FatalSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : FatalSignals) sigaddset(&set, signal);
  return set;
}

extern "C" void RemoveTempFilesAndDie(int signal) {
  for (std::atomic<char*>& slot : tempPaths) {
    if (const char* path = slot.load(); path != nullptr) unlink(path);
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// -1 when no slot or no memory is left.
[[nodiscard]] int HoldTempPath(const std::string& path) {
  char* copy = new (std::nothrow) char[path.size() + 1];
  if (copy == nullptr) return -1;
  std::memcpy(copy, path.c_str(), path.size() + 1);
  for (std::size_t i = 0; i < TempSlots; ++i) {
    char* expected = nullptr;
    if (tempPaths[i].compare_exchange_strong(expected, copy)) return static_cast<int>(i);
  }
  delete[] copy;
  return -1;
}

void ReleaseTempPath(int slot) {
  if (slot >= 0) delete[] tempPaths[static_cast<std::size_t>(slot)].exchange(nullptr);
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

[[nodiscard]] bool WriteAllAt(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

[[nodiscard]] std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash == 0 ? 1 : slash);
}

// The path a write lands on: symbolic links followed to a name that is no link,
// which may not exist yet (a dangling link creates its target).
[[nodiscard]] bool FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) == link.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    link.resize(static_cast<std::size_t>(n));
    target = link.starts_with('/') ? link : FolderOf(target) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

[[nodiscard]] bool HasCapability(int capability) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  return (data[CAP_TO_INDEX(capability)].effective & CAP_TO_MASK(capability)) != 0;
}

// A sticky folder lets only the owner of a file, or of the folder, remove or
// replace it, whatever the file's mode allows.
[[nodiscard]] bool RenameRefused(const std::string& target, const struct stat& file) {
  struct stat folder {};
  if (stat(FolderOf(target).c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) return false;
  const uid_t me = geteuid();
  return file.st_uid != me && folder.st_uid != me && !HasCapability(CAP_FOWNER);
}

[[nodiscard]] bool DiskFull(int error) { return error == ENOSPC || error == EDQUOT; }

}  // namespace

StagedFiles::~StagedFiles() {
  for (Entry& entry : entries_) Drop(entry);
}

void StagedFiles::Drop(Entry& entry) {
  if (entry.Fd >= 0) close(entry.Fd);
  entry.Fd = -1;
  if (!entry.Temp.empty()) unlink(entry.Temp.c_str());
  entry.Temp.clear();
  ReleaseTempPath(entry.Slot);
  entry.Slot = -1;
}

SaveOutcome StagedFiles::Fail(const Entry& entry, SaveStatus status, int error) {
  failedPath_ = entry.Path;
  return {status, error};
}

bool StagedFiles::IsTerminal(std::size_t index) const {
  return index < entries_.size() && entries_[index].Terminal;
}

SaveOutcome StagedFiles::Prepare(Entry& entry, mode_t mode, std::span<const std::uint8_t> bytes) {
  std::string pathTemplate = FolderOf(entry.Target);
  if (pathTemplate.back() != '/') pathTemplate += '/';
  pathTemplate += ".tarnby-XXXXXX";

  // No fatal signal may come between creating the file and recording it.
  const sigset_t fatal = FatalSignalSet();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &fatal, &previous);
  const int fd = CreateTempFile(pathTemplate.data());
  const int createError = errno;
  const int slot = fd >= 0 ? HoldTempPath(pathTemplate) : -1;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) return {DiskFull(createError) ? SaveStatus::CouldNotWrite : SaveStatus::CouldNotOpen, createError};
  entry.How = Kind::Replace;
  entry.Temp = pathTemplate;
  entry.Slot = slot;
  if (slot < 0) {
    close(fd);
    Drop(entry);
    return {SaveStatus::CouldNotWrite, ENOMEM};
  }

  bool ok = WriteAll(fd, bytes) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    Drop(entry);
    return {SaveStatus::CouldNotWrite, error};
  }
  return {};
}

// Nothing of the old file changes until Commit; the new content's room is
// reserved now, so a full disk or the file size limit refuses the file here.
SaveOutcome StagedFiles::ReserveInPlace(Entry& entry, int fd, std::span<const std::uint8_t> bytes) {
  entry.How = Kind::InPlace;
  entry.Fd = fd;
  if (!bytes.empty()) {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && bytes.size() > limit.rlim_cur) {
      Drop(entry);
      return {SaveStatus::CouldNotWrite, EFBIG};
    }
    int reserved;
    do {
      reserved = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size()));
    } while (reserved != 0 && errno == EINTR);
    if (reserved != 0) {
      const int error = errno;
      Drop(entry);
      return {SaveStatus::CouldNotWrite, error};
    }
  }
  entry.Bytes.assign(bytes.begin(), bytes.end());
  return {};
}

SaveOutcome StagedFiles::Stage(const std::string& path, std::span<const std::uint8_t> bytes) {
  Entry entry;
  entry.Path = path;
  if (path.empty() || path.find('\0') != std::string::npos) return Fail(entry, SaveStatus::CouldNotOpen, ENOENT);

  SaveOutcome outcome;
  struct stat st {};
  bool exists = stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return Fail(entry, SaveStatus::CouldNotOpen, errno);
  if (exists && S_ISREG(st.st_mode)) {
    // The file itself is renamed over, wherever links lead; /dev/stdout too.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return Fail(entry, SaveStatus::CouldNotOpen, errno);
    entry.Target = resolved;
    std::free(resolved);
  } else if (exists) {
    // Opened through the path as given, which also reaches /proc's links to pipes.
    entry.Target = path;
  } else {
    // A dangling link creates its target, as opening it would.
    if (!FollowLinks(path, entry.Target)) return Fail(entry, SaveStatus::CouldNotOpen, errno);
    exists = stat(entry.Target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return Fail(entry, SaveStatus::CouldNotOpen, errno);
  }

  if (!exists) {
    const mode_t mask = umask(0);
    umask(mask);
    outcome = Prepare(entry, 0666 & ~mask, bytes);
  } else if (!S_ISREG(st.st_mode)) {
    // Devices and pipes take the bytes as they come; nothing can be prepared.
    const int fd = open(entry.Target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Fail(entry, SaveStatus::CouldNotOpen, errno);
    entry.How = Kind::Stream;
    entry.Fd = fd;
    entry.Terminal = isatty(fd) == 1;
    entry.Bytes.assign(bytes.begin(), bytes.end());
  } else {
    // A rename is not governed by the target's own permissions, so a file that
    // cannot be opened for writing would be replaced all the same; it is
    // refused as opening it would refuse it. Nothing is truncated here.
    const int fd = open(entry.Target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Fail(entry, SaveStatus::CouldNotOpen, errno);
    if (!RenameRefused(entry.Target, st)) {
      outcome = Prepare(entry, st.st_mode & 0777, bytes);
      const bool noTempFile = outcome.Status == SaveStatus::CouldNotOpen;
      if (!noTempFile) close(fd);
      if (noTempFile) outcome = ReserveInPlace(entry, fd, bytes);
    } else {
      outcome = ReserveInPlace(entry, fd, bytes);
    }
  }
  if (outcome.Status != SaveStatus::Saved) return Fail(entry, outcome.Status, outcome.Error);
  entries_.push_back(std::move(entry));
  return {};
}

SaveOutcome StagedFiles::Commit() {
  SaveOutcome outcome;
  auto failed = [&](Entry& entry, int error) {
    outcome = Fail(entry, SaveStatus::CouldNotWrite, error);
    for (Entry& each : entries_) Drop(each);
    entries_.clear();
    return outcome;
  };
  for (const Kind kind : {Kind::Stream, Kind::InPlace, Kind::Replace}) {
    for (Entry& entry : entries_) {
      if (entry.How != kind) continue;
      bool ok = true;
      if (kind == Kind::Replace) {
        ok = rename(entry.Temp.c_str(), entry.Target.c_str()) == 0;
        if (ok) entry.Temp.clear();
      } else {
        if (kind == Kind::Stream) {
          ok = WriteAll(entry.Fd, entry.Bytes);
        } else {
          ok = WriteAllAt(entry.Fd, entry.Bytes) && ftruncate(entry.Fd, static_cast<off_t>(entry.Bytes.size())) == 0 &&
               fsync(entry.Fd) == 0;
        }
        int error = errno;
        const int fd = entry.Fd;
        entry.Fd = -1;
        if (close(fd) != 0 && ok) {
          ok = false;
          error = errno;
        }
        if (!ok) return failed(entry, error);
      }
      if (!ok) return failed(entry, errno);
      Drop(entry);
    }
  }
  entries_.clear();
  return outcome;
}

void RemoveTempFilesOnFatalSignals() {
  for (const int signal : FatalSignals) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = &RemoveTempFilesAndDie;
    action.sa_mask = FatalSignalSet();
    sigaction(signal, &action, nullptr);
  }
}

void SetTempFileCreator(TempFileCreator creator) { tempFileCreator = creator; }

SaveStatus WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes) {
  StagedFiles files;
  const SaveOutcome staged = files.Stage(path, bytes);
  if (staged.Status != SaveStatus::Saved) return staged.Status;
  return files.Commit().Status;
}
