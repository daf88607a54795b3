#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writing a file so that a failed write never leaves it half done: the new
// content goes to a temporary file beside the target and replaces it by
// rename only once it is complete.

inline constexpr std::size_t MaxPathLength = 259;

enum class SaveStatus {
  Saved,
  CouldNotOpen,   // no file was created or changed
  CouldNotWrite,  // a write, flush or close failed; an existing file is kept
};

// Writes `bytes` to `path`. A regular or new file is replaced only once the
// whole file has been written; other targets are written in place. A file that
// cannot be opened for writing, such as a read-only one, is CouldNotOpen.
[[nodiscard]] SaveStatus WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes);

// How WriteFileSafely creates its temporary file next to the target, so tests
// can make that fail; mkstemp's contract. A null creator restores mkstemp.
using TempFileCreator = int (*)(char* pathTemplate);
void SetTempFileCreator(TempFileCreator creator);
