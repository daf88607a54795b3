// SPDX-License-Identifier: MIT
// Arbitrary bytes as a saved font file with an arbitrary cell size, through the
// code behind tarnby-dump --view, in any layout: the read-back must refuse
// it with a defined status or decode it so that encoding the image again in
// that layout gives the same bytes. The same bytes read in a second layout
// must hold the first one's pixels where the two layouts' offset formulas put
// them. Reading from a file must agree with decoding from memory, and a
// decoded image must show as text art and a preview. A sixth leading byte
// chooses the depth: grey rows must hold levels up to the depth's top value,
// each the N bits of its place read most significant first, encode back to
// the same bytes, and read as one-bit rows N times as wide give the same
// bits pixel by pixel; a layout of one bit refuses grey.
#include "FontFile.h"
#include "Layout.h"
#include "Preview.h"
#include "TextArt.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <sstream>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The same bytes read back through a file, as the command line reads them.
ReadOutcome ReadThroughFile(const std::uint8_t* data, std::size_t size, int width, int height, FontLayout layout,
                            int depth, FontImage& image) {
  const int fd = memfd_create("tarnby-readback", MFD_CLOEXEC);
  Check(fd >= 0);
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    Check(n > 0);
    written += static_cast<std::size_t>(n);
  }
  const ReadOutcome outcome =
      ReadFontFile("/proc/self/fd/" + std::to_string(fd), width, height, image, layout, depth);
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

// Decodes the bytes in one layout and checks the outcome; true when they decoded.
bool DecodeChecked(const std::uint8_t* data, std::size_t size, int width, int height, FontLayout layout, int depth,
                   FontImage& image, ReadOutcome& outcome) {
  outcome = DecodeFontFile(data, size, width, height, image, layout, depth);
  switch (outcome.Status) {
    case ReadStatus::Read: {
      Check(LayoutFitsCell(layout, width, height) && LayoutTakesDepth(layout, depth));
      Check(size == 32u * static_cast<std::size_t>(depth) * static_cast<std::size_t>(width) *
                        static_cast<std::size_t>(height));
      Check(image.Pixels.size() == 256u * width * height && image.Depth == depth);
      for (std::uint8_t pixel : image.Pixels) Check(pixel <= TopValue(depth));
      const std::vector<std::uint8_t> again = EncodeFontFile(image, layout);
      Check(again.size() == size && (size == 0 || std::memcmp(again.data(), data, size) == 0));
      return true;
    }
    case ReadStatus::BadCellSize:
      Check(!LayoutFitsCell(layout, width, height) || outcome.ExpectedSize == 0);
      return false;
    case ReadStatus::BadDepth:
      Check(LayoutFitsCell(layout, width, height) && !LayoutTakesDepth(layout, depth));
      return false;
    case ReadStatus::WrongSize:
      Check(outcome.ActualSize == size && outcome.ExpectedSize != size);
      return false;
    case ReadStatus::CouldNotOpen:
    case ReadStatus::CouldNotRead:
      break;
  }
  std::abort();  // nothing is opened or read when decoding memory
}

// Pixel (c, x, y) of the bytes read as `second` is the bit that `first` puts
// pixel PixelOfPlace(first, PlaceOfPixel(second, c, x, y)) in. Records are
// the same size in every layout, so a pixel keeps its code, and one record's
// map serves them all.
void CheckConversion(const FontImage& first, FontLayout firstLayout, const FontImage& second,
                     FontLayout secondLayout) {
  const int w = first.CellWidth, c = first.CellHeight;
  std::vector<std::size_t> from(first.GlyphBytes());
  for (int y = 0; y < c; ++y) {
    for (int x = 0; x < w; ++x) {
      const PixelPlace place = PixelOfPlace(firstLayout, w, c, PlaceOfPixel(secondLayout, w, c, 0, x, y));
      Check(place.Code == 0);
      from[static_cast<std::size_t>(y * w + x)] = static_cast<std::size_t>(place.Y * w + place.X);
    }
  }
  const PixelPlace last = PixelOfPlace(firstLayout, w, c, PlaceOfPixel(secondLayout, w, c, 255, w - 1, c - 1));
  Check(last.Code == 255 && static_cast<std::size_t>(last.Y * w + last.X) == from.back());
  for (int code = 0; code < GlyphCount; ++code) {
    const std::uint8_t* in = first.Glyph(code);
    const std::uint8_t* out = second.Glyph(code);
    for (std::size_t i = 0; i < from.size(); ++i) Check(out[i] == in[from[i]]);
  }
}

// Grey rows against the definition of the format: record c, row y, pixel x
// is the N bits from bit x * N of the row's W x N / 8 bytes, the first bit
// the most significant; and the same bytes read as one-bit rows of W x N
// pixels hold those bits in that order.
void CheckGreyRows(const std::uint8_t* data, const FontImage& grey, int depth) {
  const int w = grey.CellWidth, c = grey.CellHeight;
  const std::size_t rowBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(depth) / 8;
  FontImage bits;
  Check(DecodeFontFile(data, FontFileSize(w, c, depth), w * depth, c, bits, FontLayout::Rows).Status ==
        ReadStatus::Read);
  for (int code = 0; code < GlyphCount; ++code) {
    const std::uint8_t* pixels = grey.Glyph(code);
    const std::uint8_t* ones = bits.Glyph(code);
    const std::uint8_t* record = data + static_cast<std::size_t>(code) * rowBytes * static_cast<std::size_t>(c);
    for (int y = 0; y < c; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(depth);
        const unsigned byte = record[static_cast<std::size_t>(y) * rowBytes + bit / 8];
        const unsigned level = (byte >> (8 - depth - bit % 8)) & static_cast<unsigned>(TopValue(depth));
        const std::uint8_t pixel = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x];
        Check(pixel == level);
        unsigned fromBits = 0;
        for (int k = 0; k < depth; ++k)
          fromBits = (fromBits << 1) | ones[static_cast<std::size_t>(y) * static_cast<std::size_t>(w * depth) + bit +
                                           static_cast<std::size_t>(k)];
        Check(pixel == fromBits);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  // Two little-endian 16-bit cell sides, signed, so negative and odd sizes are
  // tried too, then a byte naming the layout shown and the one compared with
  // it, and a byte choosing the bits per pixel (its low two bits: 1, 2, 4, 8).
  std::int16_t width = 0, height = 0;
  std::memcpy(&width, data, 2);
  std::memcpy(&height, data + 2, 2);
  const std::span<const LayoutSpec> layouts = Layouts();
  const std::size_t shownIndex = (data[4] & 0x0F) % layouts.size();
  const std::size_t otherIndex = (data[4] >> 4) % layouts.size();
  const FontLayout shownLayout = layouts[shownIndex].Id;
  const int depth = PixelDepths[data[5] & 3];
  data += 6;
  size -= 6;

  // Each input tries two layouts; the selector byte is mutated like the rest.
  // Grey is compared with the same rows read at one bit instead.
  FontImage shown, other;
  ReadOutcome outcome, otherOutcome;
  const bool decoded = DecodeChecked(data, size, width, height, shownLayout, depth, shown, outcome);
  if (decoded) CheckShown(shown);
  if (decoded && depth != 1) CheckGreyRows(data, shown, depth);
  if (otherIndex != shownIndex &&
      DecodeChecked(data, size, width, height, layouts[otherIndex].Id, depth, other, otherOutcome) && decoded)
    CheckConversion(shown, shownLayout, other, layouts[otherIndex].Id);

  FontImage fromFile;
  const ReadOutcome read = ReadThroughFile(data, size, width, height, shownLayout, depth, fromFile);
  Check(read.Status == outcome.Status && read.ExpectedSize == outcome.ExpectedSize);
  // A cell or depth refused is refused before the file is looked at.
  if (read.Status != ReadStatus::BadCellSize && read.Status != ReadStatus::BadDepth)
    Check(read.ActualSize == outcome.ActualSize);
  if (read.Status == ReadStatus::Read)
    Check(fromFile.CellWidth == shown.CellWidth && fromFile.CellHeight == shown.CellHeight &&
          fromFile.Depth == shown.Depth && fromFile.Pixels == shown.Pixels);
  return 0;
}
