#include "glyphs/FontFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>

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

[[nodiscard]] bool ValidCell(int cellWidth, int cellHeight) {
  if (cellWidth <= 0 || cellWidth % 8 != 0 || cellHeight <= 0) return false;
  // The decoded image holds 256 x W x C bytes, the file an eighth of that.
  const auto cell = static_cast<std::uint64_t>(cellWidth) * static_cast<std::uint64_t>(cellHeight);
  return cell <= std::numeric_limits<std::size_t>::max() / GlyphCount;
}

[[nodiscard]] std::size_t ExpectedFileSize(int cellWidth, int cellHeight) {
  return static_cast<std::size_t>(GlyphCount / 8) * static_cast<std::size_t>(cellWidth) *
         static_cast<std::size_t>(cellHeight);
}

}  // namespace

std::vector<std::uint8_t> EncodeFontFile(const TGlyphEntry (&table)[GlyphCount]) {
  std::size_t total = 0;
  for (const TGlyphEntry& entry : table) {
    if (entry.Data != nullptr && entry.Width > 0 && entry.Height > 0) {
      total += static_cast<std::size_t>(entry.Width / 8) * static_cast<std::size_t>(entry.Height);
    }
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(total);
  for (const TGlyphEntry& entry : table) {
    if (entry.Data == nullptr || entry.Width <= 0 || entry.Height <= 0) continue;
    const std::size_t width = static_cast<std::size_t>(entry.Width);
    for (std::size_t strip = 0; strip < width / 8; ++strip) {
      for (std::size_t row = 0; row < static_cast<std::size_t>(entry.Height); ++row) {
        const std::uint8_t* pixels = entry.Data + row * width + strip * 8;
        std::uint8_t byte = 0;
        for (int i = 0; i < 8; ++i) byte = static_cast<std::uint8_t>((byte << 1) | (pixels[i] != 0 ? 1 : 0));
        bytes.push_back(byte);
      }
    }
  }
  return bytes;
}

void SetTempFileCreator(TempFileCreator creator) { tempFileCreator = creator; }

SaveStatus WriteFontFile(const std::string& path, const TGlyphEntry (&table)[GlyphCount]) {
  return WriteFileSafely(path, EncodeFontFile(table));
}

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

ReadOutcome DecodeFontFile(const std::uint8_t* data, std::size_t size, int cellWidth, int cellHeight,
                           FontImage& image) {
  ReadOutcome outcome;
  outcome.ActualSize = size;
  if (!ValidCell(cellWidth, cellHeight)) {
    outcome.Status = ReadStatus::BadCellSize;
    return outcome;
  }
  outcome.ExpectedSize = ExpectedFileSize(cellWidth, cellHeight);
  if (size != outcome.ExpectedSize) {
    outcome.Status = ReadStatus::WrongSize;
    return outcome;
  }

  const std::size_t width = static_cast<std::size_t>(cellWidth);
  const std::size_t height = static_cast<std::size_t>(cellHeight);
  std::vector<std::uint8_t> pixels(GlyphCount * width * height);
  const std::uint8_t* in = data;
  for (std::size_t code = 0; code < GlyphCount; ++code) {
    std::uint8_t* glyph = pixels.data() + code * width * height;
    for (std::size_t strip = 0; strip < width / 8; ++strip) {
      for (std::size_t row = 0; row < height; ++row) {
        const std::uint8_t byte = *in++;
        std::uint8_t* out = glyph + row * width + strip * 8;
        for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>((byte >> (7 - i)) & 1);
      }
    }
  }
  image.CellWidth = cellWidth;
  image.CellHeight = cellHeight;
  image.Pixels = std::move(pixels);
  return outcome;
}

ReadOutcome ReadFontFile(const std::string& path, int cellWidth, int cellHeight, FontImage& image) {
  ReadOutcome outcome;
  if (!ValidCell(cellWidth, cellHeight)) {
    outcome.Status = ReadStatus::BadCellSize;
    return outcome;
  }
  outcome.ExpectedSize = ExpectedFileSize(cellWidth, cellHeight);

  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    outcome.Status = ReadStatus::CouldNotOpen;
    return outcome;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    outcome.Status = S_ISDIR(st.st_mode) ? ReadStatus::CouldNotOpen : ReadStatus::CouldNotRead;
    return outcome;
  }
  // A regular file of the wrong size is refused before anything is read.
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) != outcome.ExpectedSize) {
    close(fd);
    outcome.Status = ReadStatus::WrongSize;
    outcome.ActualSize = static_cast<std::size_t>(st.st_size);
    return outcome;
  }

  // Pipes and devices have no size: read in chunks, at most one byte past the
  // expected size, so a stream of garbage is never held whole.
  std::vector<std::uint8_t> bytes;
  bool readFailed = false;
  std::uint8_t chunk[65536];
  while (bytes.size() <= outcome.ExpectedSize) {
    const std::size_t want = std::min(sizeof chunk, outcome.ExpectedSize + 1 - bytes.size());
    const ssize_t n = read(fd, chunk, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      readFailed = true;
      break;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  if (close(fd) != 0) readFailed = true;
  if (readFailed) {
    outcome.Status = ReadStatus::CouldNotRead;
    outcome.ActualSize = bytes.size();
    return outcome;
  }
  return DecodeFontFile(bytes.data(), bytes.size(), cellWidth, cellHeight, image);
}
