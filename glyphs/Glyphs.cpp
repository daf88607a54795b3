#include "Glyphs.h"

#include <algorithm>
#include <cstdlib>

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

InkBox InkBoxOf(const std::uint8_t* pixels, int width, int height) {
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      if (row[x] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (right < 0) return {};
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
