// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int GlyphCount = 256;

struct TGlyphEntry {
  std::int32_t Width = 0;   // pixels; the cell width after a capture, 0 when empty
  std::int32_t Height = 0;  // pixels; the cell height after a capture, 0 when empty
  std::uint8_t* Data = nullptr;  // Width x Height bytes, row-major, 1 = ink; owned
};

// The latest capture, indexed by character code.
extern TGlyphEntry Glyphs[GlyphCount];

// Where a glyph's ink lies in its cell, in pixels from the cell's top-left
// corner; empty (all zero) for a blank glyph.
struct InkBox {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  [[nodiscard]] bool Empty() const { return Width <= 0 || Height <= 0; }
  friend bool operator==(const InkBox&, const InkBox&) = default;
};

struct GlyphMetrics {
  int Advance = 0;  // pixels from this glyph's origin to the next one's
  InkBox Ink;
  friend bool operator==(const GlyphMetrics&, const GlyphMetrics&) = default;
};

// What the capture measured beside the pixels of the entries it stored: the
// cell's baseline row, the columns every glyph was moved right, and each
// code's advance and ink box. Set with the entries, and emptied with them by
// ClearGlyphs.
struct TGlyphTableMetrics {
  bool Known = false;  // false until a capture stores its first entry
  int Baseline = 0;    // rows from the top of the cell to the baseline (the ascent)
  int InkShift = 0;    // each glyph's origin is at this column, so ink left of it stays in the cell
  GlyphMetrics Codes[GlyphCount];
};
extern TGlyphTableMetrics GlyphsMetrics;

// Empties every entry in ascending code order, releasing its pixel block, and
// forgets the metrics.
void ClearGlyphs();

// The smallest box that holds every ink pixel of a W x C glyph.
[[nodiscard]] InkBox InkBoxOf(const std::uint8_t* pixels, int width, int height);

[[nodiscard]] constexpr int RoundUp8(int n) { return n % 8 == 0 ? n : n - n % 8 + 8; }

// Every pixel block and scratch buffer of the glyph module comes from here,
// so tests can make the n-th allocation fail and count what is released.
// A null allocator restores malloc, a null releaser free.
using GlyphAllocator = void* (*)(std::size_t size);
using GlyphReleaser = void (*)(void* block);
void SetGlyphAllocator(GlyphAllocator allocator, GlyphReleaser releaser = nullptr);
[[nodiscard]] void* AllocateGlyphMemory(std::size_t size);
void ReleaseGlyphMemory(void* block);

// Sizes the pixel store of an image, size bytes of 0; false when there is no
// memory for it. A replaced allocator is asked for a block of that size first
// (and given it back), so a test's allocator refuses a store as it refuses a
// pixel block.
[[nodiscard]] bool SizePixelStore(std::vector<std::uint8_t>& pixels, std::size_t size);
// Makes the store `size` bytes long, its new bytes 0, its capacity growing by
// half at a time; false when there is no memory for it, through the same
// allocator as above.
[[nodiscard]] bool GrowPixelStore(std::vector<std::uint8_t>& pixels, std::size_t size);
