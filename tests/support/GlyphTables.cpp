// SPDX-License-Identifier: MIT
#include "GlyphTables.h"

#include <algorithm>

// Builds glyph tables from a pixel rule and checks the live Glyphs table against an image. The
// constructor sizes blocks_ once and fills one block per stored code; the entries point into those
// blocks, so blocks_ must not change afterwards. FirstCodes and GlyphOf cut parts out of an image,
// while TableIs and InkInTable read the live table as it stands when they are called.
HandMadeTable::HandMadeTable(int width, int height, const PixelRule& ink, int storedCodes)
    : blocks_(static_cast<std::size_t>(storedCodes)) {
  for (int code = 0; code < storedCodes; ++code) {
    std::vector<std::uint8_t>& block = blocks_[static_cast<std::size_t>(code)];
    block.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) block[static_cast<std::size_t>(y * width + x)] = ink(code, x, y) ? 1 : 0;
    }
    entries_[code] = TGlyphEntry{width, height, block.data()};
  }
}

void PrintTo(const FontImage& image, std::ostream* out) {
  *out << image.Codes << " codes of " << image.CellWidth << "x" << image.CellHeight;
}

FontImage FirstCodes(const FontImage& image, int codes) {
  // Gives a default image, without even the cell size of the source.
  if (codes <= 0) return {};
  FontImage first = image;
  // Capped at what the image holds, so the resize below only drops pixels from the end.
  first.Codes = std::min(codes, image.Codes);
  first.Pixels.resize(static_cast<std::size_t>(first.Codes) * first.GlyphBytes());
  return first;
}

std::vector<std::uint8_t> GlyphOf(const FontImage& image, int code) {
  if (code < 0 || code >= image.Codes) return {};
  return {image.Glyph(code), image.Glyph(code) + image.GlyphBytes()};
}

testing::AssertionResult TableIs(const FontImage& expected) {
  for (int code = 0; code < GlyphCount; ++code) {
    const TGlyphEntry& entry = Glyphs[code];
    // From here up an entry must be empty in all three fields; a leftover size without pixels
    // fails too.
    if (code >= expected.Codes) {
      if (entry.Width != 0 || entry.Height != 0 || entry.Data != nullptr)
        return testing::AssertionFailure() << "code " << code << " holds " << entry.Width << "x" << entry.Height
                                           << ", expected nothing from code " << expected.Codes << " up";
      continue;
    }
    // Checked before the pixels, because the comparison below reads a whole expected cell from
    // entry.Data.
    if (entry.Width != expected.CellWidth || entry.Height != expected.CellHeight || entry.Data == nullptr)
      return testing::AssertionFailure() << "code " << code << " holds " << entry.Width << "x" << entry.Height
                                         << (entry.Data == nullptr ? " without pixels" : "") << ", expected "
                                         << expected.CellWidth << "x" << expected.CellHeight;
    if (!std::equal(entry.Data, entry.Data + expected.GlyphBytes(), expected.Glyph(code)))
      return testing::AssertionFailure() << "code " << code << " has other pixels";
  }
  return testing::AssertionSuccess();
}

long InkInTable() {
  long ink = 0;
  // Only bytes equal to 1 count as ink.
  for (const TGlyphEntry& entry : Glyphs)
    if (entry.Data != nullptr) ink += std::count(entry.Data, entry.Data + entry.Width * entry.Height, 1);
  return ink;
}
