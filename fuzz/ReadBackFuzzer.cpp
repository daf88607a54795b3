// Arbitrary bytes as a saved font file with an arbitrary cell size, through the
// code behind tarnby-dump --view: the read-back must refuse it with a defined
// status or decode it so that encoding the image again gives the same bytes,
// reading the bytes from a file must agree with decoding them from memory, and
// a decoded image must show as text art and a preview.
#include "FontFile.h"
#include "Preview.h"
#include "TextArt.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The same bytes read back through a file, as the command line reads them.
ReadOutcome ReadThroughFile(const std::uint8_t* data, std::size_t size, int width, int height, FontImage& image) {
  const int fd = memfd_create("tarnby-readback", MFD_CLOEXEC);
  Check(fd >= 0);
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    Check(n > 0);
    written += static_cast<std::size_t>(n);
  }
  const ReadOutcome outcome = ReadFontFile("/proc/self/fd/" + std::to_string(fd), width, height, image);
  Check(close(fd) == 0);
  return outcome;
}

void CheckShown(const FontImage& image) {
  std::ostringstream art;
  WriteTextArt(art, image, CodeSet().set(), DEFAULT_CHARSET);
  const std::string text = art.str();
  // A label, C rows and an empty line per glyph.
  Check(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) ==
        static_cast<std::size_t>(GlyphCount) * (static_cast<std::size_t>(image.CellHeight) + 2));

  std::vector<std::uint8_t> png;
  std::string error;
  if (EncodePreview(image, CodeSet().set(), 1, png, error)) {
    static constexpr std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Check(png.size() > sizeof PngSignature && std::memcmp(png.data(), PngSignature, sizeof PngSignature) == 0);
  } else {
    Check(!error.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // Two little-endian 16-bit cell sides, signed, so negative and odd sizes are tried too.
  std::int16_t width = 0, height = 0;
  std::memcpy(&width, data, 2);
  std::memcpy(&height, data + 2, 2);
  data += 4;
  size -= 4;

  FontImage image;
  const ReadOutcome outcome = DecodeFontFile(data, size, width, height, image);
  switch (outcome.Status) {
    case ReadStatus::Read: {
      Check(width > 0 && width % 8 == 0 && height > 0);
      Check(size == 32u * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
      Check(image.Pixels.size() == 256u * width * height);
      for (std::uint8_t pixel : image.Pixels) Check(pixel <= 1);
      const std::vector<std::uint8_t> again = EncodeFontFile(image);
      Check(again.size() == size && (size == 0 || std::memcmp(again.data(), data, size) == 0));
      CheckShown(image);
      break;
    }
    case ReadStatus::BadCellSize:
      Check(width <= 0 || width % 8 != 0 || height <= 0 || outcome.ExpectedSize == 0);
      break;
    case ReadStatus::WrongSize:
      Check(outcome.ActualSize == size && outcome.ExpectedSize != size);
      break;
    case ReadStatus::CouldNotOpen:
    case ReadStatus::CouldNotRead:
      std::abort();  // nothing is opened or read when decoding memory
  }

  FontImage fromFile;
  const ReadOutcome read = ReadThroughFile(data, size, width, height, fromFile);
  Check(read.Status == outcome.Status && read.ExpectedSize == outcome.ExpectedSize);
  if (read.Status != ReadStatus::BadCellSize) Check(read.ActualSize == outcome.ActualSize);
  if (read.Status == ReadStatus::Read)
    Check(fromFile.CellWidth == image.CellWidth && fromFile.CellHeight == image.CellHeight &&
          fromFile.Pixels == image.Pixels);
  return 0;
}
