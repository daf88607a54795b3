#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int GlyphCount = 256;

struct TGlyphEntry {
  std::int32_t Width = 0;   // pixels; the cell width after a capture, 0 when empty
  std::int32_t Height = 0;  // pixels; the cell height after a capture, 0 when empty
  std::uint8_t* Data = nullptr;  // Width x Height bytes, row-major, 1 = ink; owned
};

// The latest capture, indexed by character code.
extern TGlyphEntry Glyphs[GlyphCount];

// Empties every entry in ascending code order, releasing its pixel block.
void ClearGlyphs();

[[nodiscard]] constexpr int RoundUp8(int n) { return n % 8 == 0 ? n : n - n % 8 + 8; }

// Every pixel block and scratch buffer of the glyph module comes from here,
// so tests can make the n-th allocation fail and count what is released.
// A null allocator restores malloc, a null releaser free.
using GlyphAllocator = void* (*)(std::size_t size);
using GlyphReleaser = void (*)(void* block);
void SetGlyphAllocator(GlyphAllocator allocator, GlyphReleaser releaser = nullptr);
[[nodiscard]] void* AllocateGlyphMemory(std::size_t size);
void ReleaseGlyphMemory(void* block);
