// Arbitrary bytes as a saved font file with an arbitrary cell size: the read-back
// must either refuse it with a defined status or decode it so that encoding the
// image again gives the same bytes.
#include "glyphs/FontFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The image as a glyph table, borrowing its pixels, so the writer's encoding can
// be compared with the input.
void EncodeImageLikeTable(const FontImage& image, std::vector<std::uint8_t>& out) {
  TGlyphEntry table[GlyphCount];
  for (int c = 0; c < GlyphCount; ++c) {
    table[c].Width = image.CellWidth;
    table[c].Height = image.CellHeight;
    table[c].Data = const_cast<std::uint8_t*>(image.Glyph(c));
  }
  out = EncodeFontFile(table);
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
      std::vector<std::uint8_t> again;
      EncodeImageLikeTable(image, again);
      Check(again.size() == size && (size == 0 || std::memcmp(again.data(), data, size) == 0));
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
  return 0;
}
