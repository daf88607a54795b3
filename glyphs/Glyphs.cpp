#include "Glyphs.h"

#include <cstdlib>

TGlyphEntry Glyphs[GlyphCount];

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
