// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <sys/types.h>

// Writing files so that a failed write never leaves one half done: the new
// content goes to a temporary file beside the target and replaces it by
// rename only once it is complete. Where no temporary file can take its place
// (a read-only folder, a sticky folder that refuses the rename), an existing
// file is written in place, but only after the room for the new content has
// been reserved; a file whose room cannot be reserved is left as it was.

enum class SaveStatus {
  Saved,
  CouldNotOpen,   // no file was created or changed
  CouldNotWrite,  // a write, flush or close failed; an existing file is kept
};

struct SaveOutcome {
  SaveStatus Status = SaveStatus::Saved;
  int Error = 0;  // the errno of the step that failed
};

// Files written as one: Stage prepares each in full beside its target, and
// only Commit puts them in place. What is not committed is removed when the
// object goes, so a run that stops early changes no file. Devices and pipes
// cannot be prepared; they are opened by Stage and written by Commit, first.
// Symbolic links are followed by Stage itself, so that the target is replaced
// and the link kept; the kernel never sees them, so Stage applies its rule for
// links in sticky, world-writable folders, whatever the machine's setting.
class StagedFiles {
public:
  StagedFiles() = default;
  ~StagedFiles();
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;

  // Prepares `bytes` for `path`, following symbolic links. A file that cannot
  // be opened for writing, such as a read-only one, is CouldNotOpen.
  [[nodiscard]] SaveOutcome Stage(const std::string& path, std::span<const std::uint8_t> bytes);
  // How many targets are staged, and whether the index-th is a terminal.
  [[nodiscard]] std::size_t Count() const { return entries_.size(); }
  [[nodiscard]] bool IsTerminal(std::size_t index) const;
  // Writes the devices and pipes, then the files kept in place, then renames
  // the prepared files over their targets. On failure FailedPath names the
  // target, and what was not yet put in place is dropped. A rename that fails
  // takes back the renames before it: each existing target was swapped with
  // its prepared file, so the old file is put back, and a new one removed.
  // (A file system that cannot swap two names gets plain renames, which
  // cannot be taken back.)
  [[nodiscard]] SaveOutcome Commit();
  [[nodiscard]] const std::string& FailedPath() const { return failedPath_; }
  // After Stage refused a path as CouldNotOpen with EACCES because of a link on
  // the way, that link: one in a sticky, world-writable folder whose owner is
  // neither the caller nor the folder's owner (the kernel's protected_symlinks
  // rule). Empty otherwise.
  [[nodiscard]] const std::string& RefusedLink() const { return refusedLink_; }

private:
  enum class Kind { Replace, InPlace, Stream };
  // How Commit put a prepared file in place, so that a later failure can take it back.
  enum class Placed { Not, Swapped, Created, Renamed };
  struct Entry {
    Kind How = Kind::Replace;
    std::string Path;                 // as given
    std::string Target;               // links followed
    int Slot = -1;                    // Replace: the temporary file's cleanup slot
    std::string Temp;                 // Replace: the prepared file
    bool Existed = false;             // Replace: a file was at the target when staged
    Placed Done = Placed::Not;        // Replace: after a swap, Temp holds the old file
    int Fd = -1;                      // InPlace, Stream: the opened target
    std::vector<std::uint8_t> Bytes;  // InPlace, Stream: what Commit writes
    bool Terminal = false;
  };
  [[nodiscard]] SaveOutcome Prepare(Entry& entry, mode_t mode, std::span<const std::uint8_t> bytes);
  [[nodiscard]] SaveOutcome ReserveInPlace(Entry& entry, int fd, std::span<const std::uint8_t> bytes);
  [[nodiscard]] int PutInPlace(Entry& entry);
  void TakeBack(Entry& entry);
  void Drop(Entry& entry);
  [[nodiscard]] SaveOutcome Fail(const Entry& entry, SaveStatus status, int error);

  std::vector<Entry> entries_;
  std::string failedPath_;
  std::string refusedLink_;
};

// Writes one file through StagedFiles.
[[nodiscard]] SaveStatus WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes);

// Makes the catchable signals that end a process (hangup, interrupt, quit,
// termination, broken pipe, file size limit) remove every temporary file not
// yet renamed into place before the process dies of the signal. A signal that
// is ignored when this is called stays ignored.
void RemoveTempFilesOnFatalSignals();

// How a temporary file is created next to its target, so tests can make that
// fail; mkstemp's contract. A null creator restores mkstemp.
using TempFileCreator = int (*)(char* pathTemplate);
void SetTempFileCreator(TempFileCreator creator);

// How Commit renames, so tests can make it fail or change the target first;
// renameat2's contract, both paths taken from the working folder (flags 0,
// RENAME_EXCHANGE or RENAME_NOREPLACE). A null renamer restores renameat2.
using FileRenamer = int (*)(const char* from, const char* to, unsigned int flags);
void SetFileRenamer(FileRenamer renamer);

// Whose links may be followed in a sticky, world-writable folder: the effective
// user, as the kernel takes it. Tests stand in another user; a null source
// restores geteuid.
using UserIdSource = uid_t (*)();
void SetUserIdSource(UserIdSource source);
