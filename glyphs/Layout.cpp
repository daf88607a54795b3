// SPDX-License-Identifier: MIT
#include "Layout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::array<LayoutSpec, 6> Specs{{
    {FontLayout::Strips, "strips", false, true, true, false, "the Tarnby window's files"},
    {FontLayout::Rows, "rows", false, false, true, true, "Adafruit GFX, LVGL, PBM and PGM rasters, grey OLEDs"},
    {FontLayout::RowsLsb, "rows-lsb", false, false, false, false, "XBM"},
    {FontLayout::Pages, "pages", true, true, false, false, "SSD1306, SH1106, PCD8544, ST7565, UC1701"},
    {FontLayout::PagesMsb, "pages-msb", true, true, true, false, "page controllers wired bit 7 at the top"},
    {FontLayout::Columns, "columns", true, false, false, false, "column-major vertical fonts"},
}};

// The record as a grid: Bands bands of 8 pixels, each crossed at Positions places.
struct Grid {
  std::size_t Bands = 0;
  std::size_t Positions = 0;
  [[nodiscard]] std::size_t Record() const { return Bands * Positions; }
};

// A row byte holds 8 / depth pixels, so a row of W pixels is W x depth / 8 bytes.
Grid GridOf(const LayoutSpec& spec, int cellWidth, int cellHeight, int depth = 1) {
  const auto w = static_cast<std::size_t>(cellWidth), c = static_cast<std::size_t>(cellHeight);
  return spec.PageBytes ? Grid{c / 8, w} : Grid{w * static_cast<std::size_t>(depth) / 8, c};
}

std::size_t OffsetInRecord(const LayoutSpec& spec, const Grid& grid, std::size_t band, std::size_t position) {
  return spec.BandsFirst ? band * grid.Positions + position : position * grid.Bands + band;
}

// The names the formula gives its counts and indices.
struct Words {
  std::string Bands;      // "(W/8)"
  std::string Positions;  // "C"
  std::string Band;       // "j"
  std::string Position;   // "k"
  std::string Record;     // "(W/8) * C"
};

Words WordsOf(const LayoutSpec& spec, int depth) {
  if (spec.PageBytes) return {"(C/8)", "W", "p", "x", "W * (C/8)"};
  return {RowBytesText(depth), "C", "j", "k", RowBytesText(depth) + " * C"};
}

std::string Formula(const LayoutSpec& spec, int depth, const std::string& record, const std::string& bands,
                    const std::string& positions) {
  const Words words = WordsOf(spec, depth);
  if (spec.BandsFirst)
    return "c * " + record + " + " + words.Band + " * " + positions + " + " + words.Position;
  return "c * " + record + " + " + words.Position + " * " + bands + " + " + words.Band;
}

// Eight pixels as a word, pixel i in byte i, each byte 1 for ink and 0 for
// background whatever nonzero value the pixel held.
template <bool ZeroOne>
std::uint64_t InkWord(const std::uint8_t* pixels) {
  std::uint64_t word = 0;
  std::memcpy(&word, pixels, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  if constexpr (ZeroOne) return word;
  // A byte's top bit, or a carry into it from any of its other seven bits;
  // no byte carries into the next.
  constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Fu;
  return ((((word & Low7) + Low7) | word) >> 7) & 0x0101010101010101u;
}

// The multiplier that gathers the eight bytes of an ink word into the top
// byte, pixel i in bit 7 - i or in bit i. Each product term that reaches the
// top byte lands on a bit of its own, so nothing carries into it.
constexpr std::uint64_t PackMultiplier(bool firstInBit7) {
  return firstInBit7 ? 0x8040201008040201u : 0x0102040810204080u;
}

// Eight pixels at a time, as one 64-bit word a pixel to a byte: a row byte
// packs one word's bytes into bits, and a page byte is a bit of each of eight
// rows' words, so the eight columns of those rows come out at once.
template <bool ZeroOne>
void EncodeRecords(const FontImage& image, const LayoutSpec& spec, const Grid& grid, std::uint8_t* bytes) {
  // Copies, so the stores into the bytes need not reload them.
  const auto width = static_cast<std::size_t>(image.CellWidth);
  const std::size_t bands = grid.Bands, positions = grid.Positions;
  const bool bandsFirst = spec.BandsFirst, firstInBit7 = spec.FirstPixelInBit7;
  const std::uint64_t multiplier = PackMultiplier(firstInBit7);
  for (int code = 0; code < image.Codes; ++code) {
    const std::uint8_t* glyph = image.Glyph(code);
    std::uint8_t* record = bytes + static_cast<std::size_t>(code) * grid.Record();
    if (!spec.PageBytes) {
      // In the order of the bytes written.
      std::uint8_t* out = record;
      const std::size_t outer = bandsFirst ? bands : positions, inner = bandsFirst ? positions : bands;
      for (std::size_t i = 0; i < outer; ++i) {
        for (std::size_t k = 0; k < inner; ++k) {
          const std::size_t band = bandsFirst ? i : k, row = bandsFirst ? k : i;
          *out++ = static_cast<std::uint8_t>((InkWord<ZeroOne>(glyph + row * width + band * 8) * multiplier) >> 56);
        }
      }
      continue;
    }
    for (std::size_t page = 0; page < bands; ++page) {
      for (std::size_t x = 0; x < width; x += 8) {
        std::uint64_t columns = 0;
        for (int i = 0; i < 8; ++i) {
          const std::uint64_t row = InkWord<ZeroOne>(glyph + (page * 8 + static_cast<std::size_t>(i)) * width + x);
          columns |= row << (firstInBit7 ? 7 - i : i);
        }
        for (std::size_t k = 0; k < 8; ++k) {
          const std::size_t at = bandsFirst ? page * positions + x + k : (x + k) * bands + page;
          record[at] = static_cast<std::uint8_t>(columns >> (8 * k));
        }
      }
    }
  }
}

// Grey rows: every row is whole bytes and a byte never spans two rows, so the
// glyphs' pixels, row after row and code after code, pack into the file's
// bytes as one stream, 8 / depth pixels a byte, the first in the top bits.
void EncodeGrey(const std::uint8_t* pixels, std::size_t count, int depth, std::uint8_t* bytes) {
  const auto top = static_cast<std::uint8_t>(TopValue(depth));
  if (depth == 8) {
    std::memcpy(bytes, pixels, count);
    return;
  }
  const int perByte = 8 / depth;
  for (std::size_t i = 0; i < count; i += static_cast<std::size_t>(perByte)) {
    unsigned byte = 0;
    for (int k = 0; k < perByte; ++k) byte = (byte << depth) | std::min(pixels[i + static_cast<std::size_t>(k)], top);
    *bytes++ = static_cast<std::uint8_t>(byte);
  }
}

void DecodeGrey(const std::uint8_t* bytes, std::size_t count, int depth, std::uint8_t* pixels) {
  if (depth == 8) {
    std::memcpy(pixels, bytes, count);
    return;
  }
  const int perByte = 8 / depth;
  const auto top = static_cast<unsigned>(TopValue(depth));
  for (std::size_t i = 0; i < count; i += static_cast<std::size_t>(perByte)) {
    const unsigned byte = *bytes++;
    for (int k = 0; k < perByte; ++k)
      pixels[i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>((byte >> (8 - depth * (k + 1))) & top);
  }
}

}  // namespace

std::span<const LayoutSpec> Layouts() { return Specs; }

const LayoutSpec& LayoutSpecOf(FontLayout layout) {
  for (const LayoutSpec& spec : Specs) {
    if (spec.Id == layout) return spec;
  }
  return Specs.front();
}

const LayoutSpec* FindLayout(std::string_view name) {
  for (const LayoutSpec& spec : Specs) {
    if (spec.Name == name) return &spec;
  }
  return nullptr;
}

std::string LayoutNames() {
  std::string names;
  for (const LayoutSpec& spec : Specs) {
    if (!names.empty()) names += ", ";
    names += spec.Name;
  }
  return names;
}

std::string LayoutNames(int depth) {
  std::string names;
  for (const LayoutSpec& spec : Specs) {
    if (!LayoutTakesDepth(spec.Id, depth)) continue;
    if (!names.empty()) names += ", ";
    names += spec.Name;
  }
  return names;
}

bool LayoutTakesDepth(FontLayout layout, int depth) {
  return depth == 1 || (IsPixelDepth(depth) && LayoutSpecOf(layout).TakesGrey);
}

bool LayoutFitsCell(FontLayout layout, int cellWidth, int cellHeight) {
  if (cellWidth <= 0 || cellWidth % 8 != 0 || cellHeight <= 0) return false;
  return !LayoutSpecOf(layout).PageBytes || cellHeight % 8 == 0;
}

std::string RowBytesText(int depth) {
  switch (depth) {
    case 2: return "(W/4)";
    case 4: return "(W/2)";
    case 8: return "W";
    default: return "(W/8)";
  }
}

std::string RecordOrderText(FontLayout layout, int depth) {
  const LayoutSpec& spec = LayoutSpecOf(layout);
  if (spec.PageBytes)
    return spec.BandsFirst ? "pages of 8 rows, top to bottom; in each, one byte per column, left to right"
                           : "columns left to right; in each, one byte per page, top to bottom";
  if (spec.BandsFirst) return "vertical strips 8 pixels wide, left to right; in each, one byte per row, top to bottom";
  std::string bytes = RowBytesText(depth);
  if (bytes.front() == '(') bytes = bytes.substr(1, bytes.size() - 2);
  return "rows top to bottom; in each, " + bytes + " bytes left to right";
}

std::string BitOrderText(FontLayout layout, int depth) {
  const LayoutSpec& spec = LayoutSpecOf(layout);
  if (depth == 8) return "one byte a pixel";
  if (depth > 1)
    return std::to_string(depth) + " bits a pixel, the leftmost pixel in bits 7.." + std::to_string(8 - depth);
  const std::string bit = spec.FirstPixelInBit7 ? "bit 7" : "bit 0";
  return bit + (spec.PageBytes ? " is the top row of the page" : " is the leftmost pixel");
}

std::string OffsetFormula(FontLayout layout, int depth) {
  const LayoutSpec& spec = LayoutSpecOf(layout);
  const Words words = WordsOf(spec, depth);
  return Formula(spec, depth, words.Record, words.Bands, words.Positions);
}

std::string OffsetFormula(FontLayout layout, int cellWidth, int cellHeight, int depth) {
  const LayoutSpec& spec = LayoutSpecOf(layout);
  const Grid grid = GridOf(spec, cellWidth, cellHeight, depth);
  return Formula(spec, depth, std::to_string(grid.Record()), std::to_string(grid.Bands),
                 std::to_string(grid.Positions));
}

std::string OffsetTerms(FontLayout layout) {
  const LayoutSpec& spec = LayoutSpecOf(layout);
  if (spec.PageBytes) return "code c, page p, column x";
  return spec.BandsFirst ? "code c, strip j, row k" : "code c, row k, byte j of the row";
}

BitPlace PlaceOfPixel(FontLayout layout, int cellWidth, int cellHeight, int code, int x, int y) {
  const LayoutSpec& spec = LayoutSpecOf(layout);
  const Grid grid = GridOf(spec, cellWidth, cellHeight);
  const int along = spec.PageBytes ? y : x;  // the pixel's place in its band, across the byte
  const auto band = static_cast<std::size_t>(along / 8);
  const auto position = static_cast<std::size_t>(spec.PageBytes ? x : y);
  const int i = along % 8;
  return {static_cast<std::size_t>(code) * grid.Record() + OffsetInRecord(spec, grid, band, position),
          spec.FirstPixelInBit7 ? 7 - i : i};
}

PixelPlace PixelOfPlace(FontLayout layout, int cellWidth, int cellHeight, BitPlace place) {
  const LayoutSpec& spec = LayoutSpecOf(layout);
  const Grid grid = GridOf(spec, cellWidth, cellHeight);
  const std::size_t inRecord = place.Offset % grid.Record();
  const std::size_t outer = inRecord / (spec.BandsFirst ? grid.Positions : grid.Bands);
  const std::size_t inner = inRecord % (spec.BandsFirst ? grid.Positions : grid.Bands);
  const std::size_t band = spec.BandsFirst ? outer : inner;
  const std::size_t position = spec.BandsFirst ? inner : outer;
  const int along = static_cast<int>(band) * 8 + (spec.FirstPixelInBit7 ? 7 - place.Bit : place.Bit);
  const int code = static_cast<int>(place.Offset / grid.Record());
  if (spec.PageBytes) return {code, static_cast<int>(position), along};
  return {code, along, static_cast<int>(position)};
}

std::vector<std::uint8_t> EncodeLayout(const FontImage& image, FontLayout layout) {
  const LayoutSpec& spec = LayoutSpecOf(layout);
  if (image.Codes <= 0 || image.Cropped() || !image.PixelsMatch() ||
      !LayoutFitsCell(layout, image.CellWidth, image.CellHeight))
    return {};
  if (image.Depth != 1) {
    if (!LayoutTakesDepth(layout, image.Depth)) return {};
    const Grid grid = GridOf(spec, image.CellWidth, image.CellHeight, image.Depth);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(image.Codes) * grid.Record());
    EncodeGrey(image.Pixels.data(), static_cast<std::size_t>(image.Codes) * image.GlyphBytes(), image.Depth,
               bytes.data());
    return bytes;
  }
  const Grid grid = GridOf(spec, image.CellWidth, image.CellHeight);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(image.Codes) * grid.Record());
  // Pixels are 0 and 1 as a rule; any other value counts as ink, at some cost.
  // Eight at a time: a byte at a time took most of a whole-cell write.
  std::uint64_t values = 0;
  const std::size_t count = image.Pixels.size();
  std::size_t i = 0;
  for (std::uint64_t word = 0; i + sizeof word <= count; i += sizeof word) {
    std::memcpy(&word, image.Pixels.data() + i, sizeof word);
    values |= word;
  }
  for (; i < count; ++i) values |= image.Pixels[i];
  if ((values & ~std::uint64_t{0x0101010101010101u}) == 0)
    EncodeRecords<true>(image, spec, grid, bytes.data());
  else
    EncodeRecords<false>(image, spec, grid, bytes.data());
  return bytes;
}

void DecodeLayout(const std::uint8_t* data, int codes, int cellWidth, int cellHeight, FontLayout layout,
                  std::uint8_t* pixels, int depth) {
  const LayoutSpec& spec = LayoutSpecOf(layout);
  if (codes <= 0 || !LayoutFitsCell(layout, cellWidth, cellHeight)) return;
  if (depth != 1) {
    if (LayoutTakesDepth(layout, depth))
      DecodeGrey(data, static_cast<std::size_t>(codes) * static_cast<std::size_t>(cellWidth) *
                           static_cast<std::size_t>(cellHeight),
                 depth, pixels);
    return;
  }
  const Grid grid = GridOf(spec, cellWidth, cellHeight);
  const auto width = static_cast<std::size_t>(cellWidth);
  const std::size_t glyphBytes = width * static_cast<std::size_t>(cellHeight);
  const std::size_t across = spec.PageBytes ? width : 1;
  const std::size_t bandStep = 8 * across;
  const std::size_t positionStep = spec.PageBytes ? 1 : width;
  const int shift = spec.FirstPixelInBit7 ? -1 : 1;
  const int firstBit = spec.FirstPixelInBit7 ? 7 : 0;

  for (int code = 0; code < codes; ++code) {
    const std::uint8_t* record = data + static_cast<std::size_t>(code) * grid.Record();
    std::uint8_t* glyph = pixels + static_cast<std::size_t>(code) * glyphBytes;
    for (std::size_t band = 0; band < grid.Bands; ++band) {
      for (std::size_t position = 0; position < grid.Positions; ++position) {
        const unsigned byte = record[OffsetInRecord(spec, grid, band, position)];
        std::uint8_t* pixel = glyph + band * bandStep + position * positionStep;
        for (int i = 0, bit = firstBit; i < 8; ++i, bit += shift, pixel += across)
          *pixel = static_cast<std::uint8_t>((byte >> bit) & 1u);
      }
    }
  }
}
