#include "FontFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[nodiscard]] bool ValidCell(int cellWidth, int cellHeight) {
  if (cellWidth <= 0 || cellWidth % 8 != 0 || cellHeight <= 0) return false;
  // The decoded image holds 256 x W x C bytes, the file an eighth of that.
  const auto cell = static_cast<std::uint64_t>(cellWidth) * static_cast<std::uint64_t>(cellHeight);
  return cell <= std::numeric_limits<std::size_t>::max() / GlyphCount;
}

// Eight pixels as one byte, the first in the highest bit; any value but 0 is
// ink. On a little-endian machine the eight are one word: each byte folded
// to its lowest bit, and one multiplication gathers those into the top byte.
[[nodiscard]] std::uint8_t PackEight(const std::uint8_t* pixels) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t word = 0;
    std::memcpy(&word, pixels, sizeof word);
    word |= word >> 4;
    word |= word >> 2;
    word |= word >> 1;
    return static_cast<std::uint8_t>(((word & 0x0101010101010101u) * 0x8040201008040201u) >> 56);
  } else {
    std::uint8_t byte = 0;
    for (int i = 0; i < 8; ++i) byte = static_cast<std::uint8_t>((byte << 1) | (pixels[i] != 0 ? 1 : 0));
    return byte;
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeFontFile(const FontImage& image) {
  const std::size_t width = static_cast<std::size_t>(image.CellWidth);
  const std::size_t height = static_cast<std::size_t>(image.CellHeight);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(image.Codes, 0)) * (width / 8) * height);
  std::uint8_t* out = bytes.data();
  for (int code = 0; code < image.Codes; ++code) {
    const std::uint8_t* glyph = image.Glyph(code);
    for (std::size_t strip = 0; strip < width / 8; ++strip) {
      for (std::size_t row = 0; row < height; ++row) *out++ = PackEight(glyph + row * width + strip * 8);
    }
  }
  return bytes;
}

SaveStatus WriteFontFile(const std::string& path, const FontImage& image) {
  return WriteFileSafely(path, EncodeFontFile(image));
}

ReadOutcome DecodeFontFile(const std::uint8_t* data, std::size_t size, int cellWidth, int cellHeight,
                           FontImage& image) {
  ReadOutcome outcome;
  outcome.ActualSize = size;
  if (!ValidCell(cellWidth, cellHeight)) {
    outcome.Status = ReadStatus::BadCellSize;
    return outcome;
  }
  outcome.ExpectedSize = FontFileSize(cellWidth, cellHeight);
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
  image.Codes = GlyphCount;
  image.Pixels = std::move(pixels);
  return outcome;
}

ReadOutcome ReadFontFile(const std::string& path, int cellWidth, int cellHeight, FontImage& image) {
  ReadOutcome outcome;
  if (!ValidCell(cellWidth, cellHeight)) {
    outcome.Status = ReadStatus::BadCellSize;
    return outcome;
  }
  outcome.ExpectedSize = FontFileSize(cellWidth, cellHeight);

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
