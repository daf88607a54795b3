// SPDX-License-Identifier: MIT
#include "SafeFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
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
FileRenamer fileRenamer = nullptr;
UserIdSource userIdSource = nullptr;

[[nodiscard]] int CreateTempFile(char* pathTemplate) {
  return tempFileCreator != nullptr ? tempFileCreator(pathTemplate) : mkstemp(pathTemplate);
}

[[nodiscard]] int Rename(const std::string& from, const std::string& to, unsigned int flags) {
  if (fileRenamer != nullptr) return fileRenamer(from.c_str(), to.c_str(), flags);
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
}

[[nodiscard]] uid_t CallerUid() { return userIdSource != nullptr ? userIdSource() : geteuid(); }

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

// The kernel's rule for links in a sticky folder that anyone may write to
// (fs.protected_symlinks): only the link's owner and the folder's owner may
// follow it, so a link planted there cannot turn a write elsewhere.
[[nodiscard]] bool MayNotFollow(const std::string& folder, const struct stat& link) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return false;
  constexpr mode_t shared = S_ISVTX | S_IWOTH;
  return (st.st_mode & shared) == shared && link.st_uid != CallerUid() && link.st_uid != st.st_uid;
}

// The names of a path onto a stack, the first on top; a trailing slash asks
// for a folder, as "name/." does.
void PushNames(const std::string& path, std::vector<std::string>& pending) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at) names.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  if (path.ends_with('/') && !names.empty()) names.emplace_back(".");
  pending.insert(pending.end(), names.rbegin(), names.rend());
}

struct Resolved {
  std::string Target;  // absolute, no link on the way; the last name may not exist yet
  int Error = 0;
  std::string Link;  // with EACCES, the link not followed
};

// The path a write lands on, every symbolic link followed as the kernel would
// follow it: a dangling link leads to the file it creates.
[[nodiscard]] Resolved Resolve(const std::string& path) {
  Resolved result;
  std::string resolved = "/";
  if (!path.starts_with('/')) {
    char* working = getcwd(nullptr, 0);
    if (working == nullptr) {
      result.Error = errno;
      return result;
    }
    resolved = working;
    std::free(working);
  }
  std::vector<std::string> pending;
  PushNames(path, pending);
  bool folder = true;
  int links = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    if (!folder) {
      result.Error = ENOTDIR;
      return result;
    }
    if (name == ".") continue;
    if (name == "..") {
      resolved = FolderOf(resolved);
      continue;
    }
    const std::string next = (resolved == "/" ? std::string() : resolved) + "/" + name;
    struct stat st {};
    if (lstat(next.c_str(), &st) != 0) {
      if (errno == ENOENT && pending.empty()) {
        resolved = next;
        break;
      }
      result.Error = errno;
      return result;
    }
    if (!S_ISLNK(st.st_mode)) {
      resolved = next;
      folder = S_ISDIR(st.st_mode);
      continue;
    }
    if (++links > 40) {
      result.Error = ELOOP;
      return result;
    }
    if (MayNotFollow(resolved, st)) {
      result.Error = EACCES;
      result.Link = next;
      return result;
    }
    std::string text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = readlink(next.c_str(), text.data(), text.size());
    if (n < 0 || static_cast<std::size_t>(n) == text.size()) {
      result.Error = n < 0 ? errno : ENAMETOOLONG;
      return result;
    }
    text.resize(static_cast<std::size_t>(n));
    // Not `= "/"`, which GCC 12 at -O3 takes for an overlapping copy (-Wrestrict).
    if (text.starts_with('/')) resolved.assign(1, '/');
    PushNames(text, pending);
  }
  result.Target = resolved;
  return result;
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
  refusedLink_.clear();
  if (path.empty() || path.find('\0') != std::string::npos) return Fail(entry, SaveStatus::CouldNotOpen, ENOENT);

  SaveOutcome outcome;
  struct stat st {};
  bool exists = stat(path.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return Fail(entry, SaveStatus::CouldNotOpen, errno);
  const Resolved resolved = Resolve(path);
  if (!resolved.Link.empty()) {
    refusedLink_ = resolved.Link;
    return Fail(entry, SaveStatus::CouldNotOpen, resolved.Error);
  }
  if (exists && S_ISREG(st.st_mode)) {
    // The file itself is renamed over, wherever links lead; /dev/stdout too.
    // A link of /proc to a file since removed leads to no file.
    if (resolved.Error != 0) return Fail(entry, SaveStatus::CouldNotOpen, resolved.Error);
    struct stat there {};
    if (stat(resolved.Target.c_str(), &there) != 0 || there.st_dev != st.st_dev || there.st_ino != st.st_ino)
      return Fail(entry, SaveStatus::CouldNotOpen, ENOENT);
    entry.Target = resolved.Target;
    entry.Existed = true;
  } else if (exists) {
    // Opened through the path as given, which also reaches /proc's links to pipes.
    entry.Target = path;
  } else {
    // A dangling link creates its target, as opening it would.
    if (resolved.Error != 0) return Fail(entry, SaveStatus::CouldNotOpen, resolved.Error);
    entry.Target = resolved.Target;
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

// 0, or the errno of the rename that failed, with nothing of the entry in place.
int StagedFiles::PutInPlace(Entry& entry) {
  // A file at the target is swapped with the prepared one, so the old file
  // stays at hand under the temporary name until every file is in place; a
  // free name is taken only while it is free. Either may have changed since
  // staging, once each way.
  unsigned int how = entry.Existed ? RENAME_EXCHANGE : RENAME_NOREPLACE;
  int error = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (Rename(entry.Temp, entry.Target, how) == 0) {
      if (how == RENAME_NOREPLACE) {
        entry.Done = Placed::Created;
        entry.Temp.clear();
        return 0;
      }
      entry.Done = Placed::Swapped;
      struct stat st {};
      if (lstat(entry.Temp.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        // A folder put at the target since it was staged: a rename would refuse it.
        TakeBack(entry);
        return EISDIR;
      }
      return 0;
    }
    error = errno;
    if (how == RENAME_EXCHANGE && error == ENOENT) {
      how = RENAME_NOREPLACE;
    } else if (how == RENAME_NOREPLACE && error == EEXIST) {
      how = RENAME_EXCHANGE;
    } else {
      break;
    }
  }
  // A file system that can neither swap nor keep a name gets a plain rename.
  if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) return error;
  if (Rename(entry.Temp, entry.Target, 0) != 0) return errno;
  entry.Done = Placed::Renamed;
  entry.Temp.clear();
  return 0;
}

void StagedFiles::TakeBack(Entry& entry) {
  switch (entry.Done) {
    case Placed::Swapped:
      // Should the old file not go back, it is kept under the temporary name
      // rather than removed with it.
      if (Rename(entry.Temp, entry.Target, RENAME_EXCHANGE) != 0) {
        entry.Temp.clear();
        ReleaseTempPath(entry.Slot);
        entry.Slot = -1;
      }
      break;
    case Placed::Created: unlink(entry.Target.c_str()); break;
    case Placed::Renamed:
    case Placed::Not: break;
  }
  entry.Done = Placed::Not;
}

SaveOutcome StagedFiles::Commit() {
  auto failed = [&](Entry& entry, int error) {
    const SaveOutcome outcome = Fail(entry, SaveStatus::CouldNotWrite, error);
    for (Entry& each : entries_) Drop(each);
    entries_.clear();
    return outcome;
  };
  // Devices, pipes and files kept in place cannot be taken back; they are
  // written while no file has been renamed.
  for (const Kind kind : {Kind::Stream, Kind::InPlace}) {
    for (Entry& entry : entries_) {
      if (entry.How != kind) continue;
      bool ok = kind == Kind::Stream ? WriteAll(entry.Fd, entry.Bytes)
                                     : WriteAllAt(entry.Fd, entry.Bytes) &&
                                           ftruncate(entry.Fd, static_cast<off_t>(entry.Bytes.size())) == 0 &&
                                           fsync(entry.Fd) == 0;
      int error = errno;
      const int fd = entry.Fd;
      entry.Fd = -1;
      if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
      }
      if (!ok) return failed(entry, error);
    }
  }
  for (Entry& entry : entries_) {
    if (entry.How != Kind::Replace) continue;
    if (const int error = PutInPlace(entry); error != 0) {
      for (auto each = entries_.rbegin(); each != entries_.rend(); ++each) TakeBack(*each);
      return failed(entry, error);
    }
  }
  // Every file is in place; the swaps left the old files under the temporary names.
  for (Entry& entry : entries_) Drop(entry);
  entries_.clear();
  return {};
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

void SetFileRenamer(FileRenamer renamer) { fileRenamer = renamer; }

void SetUserIdSource(UserIdSource source) { userIdSource = source; }

SaveStatus WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes) {
  StagedFiles files;
  const SaveOutcome staged = files.Stage(path, bytes);
  if (staged.Status != SaveStatus::Saved) return staged.Status;
  return files.Commit().Status;
}
