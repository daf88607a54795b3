// SPDX-License-Identifier: MIT
#include "FontFile.h"

#include "FileForReading.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[nodiscard]] bool ValidCell(int cellWidth, int cellHeight, FontLayout layout) {
  if (!LayoutFitsCell(layout, cellWidth, cellHeight)) return false;
  // The decoded image holds 256 x W x C bytes, the file an eighth of that.
  const auto cell = static_cast<std::uint64_t>(cellWidth) * static_cast<std::uint64_t>(cellHeight);
  return cell <= std::numeric_limits<std::size_t>::max() / GlyphCount;
}

// Why a cell, layout and depth cannot be read, or Read when they can.
[[nodiscard]] ReadStatus ReadRefusal(int cellWidth, int cellHeight, FontLayout layout, int depth) {
  if (!ValidCell(cellWidth, cellHeight, layout)) return ReadStatus::BadCellSize;
  return LayoutTakesDepth(layout, depth) ? ReadStatus::Read : ReadStatus::BadDepth;
}

// Until the FIFO holds data, or a writer has come and gone; a FIFO opened
// without blocking reports no hang-up before its first writer.
void WaitForWriter(int fd) {
  pollfd ready{fd, POLLIN, 0};
  while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::string FontRecordSizeText(int depth) { return RowBytesText(depth) + " x C"; }

std::string FontFileSizeText(int depth) { return std::to_string(32 * depth) + " x W x C"; }

std::vector<std::uint8_t> EncodeFontFile(const FontImage& image, FontLayout layout) {
  return EncodeLayout(image, layout);
}

SaveStatus WriteFontFile(const std::string& path, const FontImage& image) {
  if (path.size() > MaxPathLength) return SaveStatus::CouldNotOpen;
  return WriteFileSafely(path, EncodeFontFile(image));
}

ReadOutcome DecodeFontFile(const std::uint8_t* data, std::size_t size, int cellWidth, int cellHeight,
                           FontImage& image, FontLayout layout, int depth) {
  ReadOutcome outcome;
  outcome.ActualSize = size;
  outcome.Status = ReadRefusal(cellWidth, cellHeight, layout, depth);
  if (outcome.Status != ReadStatus::Read) return outcome;
  outcome.ExpectedSize = FontFileSize(cellWidth, cellHeight, depth);
  if (size != outcome.ExpectedSize) {
    outcome.Status = ReadStatus::WrongSize;
    return outcome;
  }

  std::vector<std::uint8_t> pixels(GlyphCount * static_cast<std::size_t>(cellWidth) *
                                   static_cast<std::size_t>(cellHeight));
  DecodeLayout(data, GlyphCount, cellWidth, cellHeight, layout, pixels.data(), depth);
  image.CellWidth = cellWidth;
  image.CellHeight = cellHeight;
  image.Codes = GlyphCount;
  image.Pixels = std::move(pixels);
  image.Baseline = 0;  // a file holds pixels only
  image.Metrics.clear();
  image.Depth = depth;
  return outcome;
}

ReadOutcome ReadFontStream(int fd, int cellWidth, int cellHeight, FontImage& image, FontLayout layout, int depth) {
  ReadOutcome outcome;
  outcome.Status = ReadRefusal(cellWidth, cellHeight, layout, depth);
  if (outcome.Status != ReadStatus::Read) return outcome;
  outcome.ExpectedSize = FontFileSize(cellWidth, cellHeight, depth);
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    outcome.Status = S_ISDIR(st.st_mode) ? ReadStatus::CouldNotOpen : ReadStatus::CouldNotRead;
    outcome.Error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    return outcome;
  }
  // A regular file of the wrong size is refused before anything is read.
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) != outcome.ExpectedSize) {
    outcome.Status = ReadStatus::WrongSize;
    outcome.ActualSize = static_cast<std::size_t>(st.st_size);
    return outcome;
  }

  // Pipes and devices have no size: read in chunks, at most one byte past the
  // expected size, so a stream of garbage is never held whole.
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  while (bytes.size() <= outcome.ExpectedSize) {
    const std::size_t want = std::min(sizeof chunk, outcome.ExpectedSize + 1 - bytes.size());
    const ssize_t n = read(fd, chunk, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      outcome.Status = ReadStatus::CouldNotRead;
      outcome.Error = errno;
      outcome.ActualSize = bytes.size();
      return outcome;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  outcome = DecodeFontFile(bytes.data(), bytes.size(), cellWidth, cellHeight, image, layout, depth);
  outcome.Longer = bytes.size() > outcome.ExpectedSize;
  return outcome;
}

ReadOutcome ReadFontFile(const std::string& path, int cellWidth, int cellHeight, FontImage& image,
                         FontLayout layout, int depth) {
  ReadOutcome outcome;
  outcome.Status = ReadRefusal(cellWidth, cellHeight, layout, depth);
  if (outcome.Status != ReadStatus::Read) return outcome;
  const FileForReading file = OpenForReading(path);
  if (file.Fd < 0) {
    outcome.Status = ReadStatus::CouldNotOpen;
    outcome.Error = file.Error;
    outcome.ExpectedSize = FontFileSize(cellWidth, cellHeight, depth);
    return outcome;
  }
  const int fd = file.Fd;
  // A FIFO is read as the stream it is, once its writer has come: before
  // that, a read would find the end at once.
  if (file.Type == S_IFIFO) WaitForWriter(fd);
  outcome = ReadFontStream(fd, cellWidth, cellHeight, image, layout, depth);
  if (close(fd) != 0 && outcome.Status == ReadStatus::Read) {
    outcome.Status = ReadStatus::CouldNotRead;
    outcome.Error = errno;
    image = FontImage();
  }
  return outcome;
}
