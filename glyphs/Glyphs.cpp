// SPDX-License-Identifier: MIT
#include "Glyphs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>

// Holds the captured glyph table with its metrics, finds the ink in a glyph's pixels, and routes
// glyph memory through a replaceable pair of hooks. The releaser in force when the table is
// cleared must match the allocator its blocks came from. Pixel stores are plain vectors, which
// borrow a block from a replaced allocator only to learn whether it refuses.
TGlyphEntry Glyphs[GlyphCount];
TGlyphTableMetrics GlyphsMetrics;

namespace {

GlyphAllocator currentAllocator = nullptr;
GlyphReleaser currentReleaser = nullptr;

}  // namespace

void ClearGlyphs() {
  for (TGlyphEntry& entry : Glyphs) {
    entry.Width = 0;
    entry.Height = 0;
    if (entry.Data != nullptr) {
      ReleaseGlyphMemory(entry.Data);
      entry.Data = nullptr;
    }
  }
  GlyphsMetrics = TGlyphTableMetrics{};
}

namespace {

// Whether a row holds no ink, looked at eight pixels at a time.
bool Blank(const std::uint8_t* row, int width) {
  std::uint64_t any = 0;
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, row + x, sizeof word);
    any |= word;
  }
  // The pixels past the last full eight: a width of 12 takes one word, then four single bytes.
  for (; x < width; ++x) any |= row[x];
  return any == 0;
}

}  // namespace

InkBox InkBoxOf(const std::uint8_t* pixels, int width, int height) {
  // Most rows of a cell are blank; only a row with ink is searched, from both ends.
  const auto isInk = [](std::uint8_t p) { return p != 0; };
  int left = width, top = -1, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    if (Blank(row, width)) continue;
    const std::uint8_t* end = row + width;
    const auto first = static_cast<int>(std::find_if(row, end, isInk) - row);
    // The base of a reverse iterator lies one past the element found, hence the 1 taken off below.
    const auto* after = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(row), isInk).base();
    const auto last = static_cast<int>(after - row) - 1;
    left = std::min(left, first);
    right = std::max(right, last);
    if (top < 0) top = y;
    bottom = y;
  }
  if (right < 0) return {};
  // Both edges are inclusive: ink in columns 2 to 5 gives a width of 4.
  return {left, top, right - left + 1, bottom - top + 1};
}

void SetGlyphAllocator(GlyphAllocator allocator, GlyphReleaser releaser) {
  currentAllocator = allocator;
  currentReleaser = releaser;
}

void* AllocateGlyphMemory(std::size_t size) {
  return currentAllocator != nullptr ? currentAllocator(size) : std::malloc(size);
}

void ReleaseGlyphMemory(void* block) {
  if (currentReleaser != nullptr) {
    currentReleaser(block);
  } else {
    std::free(block);
  }
}

bool SizePixelStore(std::vector<std::uint8_t>& pixels, std::size_t size) {
  if (currentAllocator != nullptr) {
    // Asks for at least one byte, since an allocator may answer a size of 0 with null, which would
    // read as a refusal.
    void* block = currentAllocator(size != 0 ? size : 1);
    if (block == nullptr) return false;
    ReleaseGlyphMemory(block);
  }
  try {
    pixels.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool GrowPixelStore(std::vector<std::uint8_t>& pixels, std::size_t size) {
  try {
    if (size > pixels.capacity()) {
      // From a capacity of 100, a size of 101 reserves 150, while a size of 400 reserves 400.
      const std::size_t capacity = std::max(size, pixels.capacity() + pixels.capacity() / 2);
      if (currentAllocator != nullptr) {
        void* block = currentAllocator(capacity);
        if (block == nullptr) return false;
        ReleaseGlyphMemory(block);
      }
      // Reserving first keeps the resize below from reallocating; if it throws, the store keeps
      // its old contents.
      pixels.reserve(capacity);
    }
    pixels.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}
