// SPDX-License-Identifier: MIT
#include "GlyphInk.h"

#include <algorithm>
#include <bit>
#include <cstddef>

std::vector<std::uint8_t> BitmapInk(const FT_Bitmap& bitmap) {
  const unsigned width = bitmap.width, rows = bitmap.rows;
  std::vector<std::uint8_t> ink(static_cast<std::size_t>(width) * rows, 0);
  if (bitmap.buffer == nullptr) return ink;
  const unsigned stride = static_cast<unsigned>(bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
  const unsigned grays = std::max<unsigned>(bitmap.num_grays, 2);
  for (unsigned r = 0; r < rows; ++r) {
    // A negative pitch stores the bottom row first.
    const unsigned char* row = bitmap.buffer + static_cast<std::size_t>(bitmap.pitch < 0 ? rows - 1 - r : r) * stride;
    std::uint8_t* out = ink.data() + static_cast<std::size_t>(r) * width;
    switch (bitmap.pixel_mode) {
      case FT_PIXEL_MODE_MONO:
        for (unsigned x = 0; x < width; ++x) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1u;
        break;
      case FT_PIXEL_MODE_GRAY:
        for (unsigned x = 0; x < width; ++x) out[x] = row[x] * 255u >= 128u * (grays - 1) ? 1 : 0;
        break;
      case FT_PIXEL_MODE_GRAY2:
        for (unsigned x = 0; x < width; ++x) out[x] = ((row[x >> 2] >> (6 - 2 * (x & 3))) & 3u) >= 2 ? 1 : 0;
        break;
      case FT_PIXEL_MODE_GRAY4:
        for (unsigned x = 0; x < width; ++x) out[x] = ((row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 15u) >= 8 ? 1 : 0;
        break;
      case FT_PIXEL_MODE_BGRA:
        for (unsigned x = 0; x < width; ++x) out[x] = row[4 * x + 3] >= 128 ? 1 : 0;
        break;
      default:
        break;  // sub-pixel layouts are never requested
    }
  }
  return ink;
}

std::vector<std::uint8_t> BitmapCoverage(const FT_Bitmap& bitmap) {
  const unsigned width = bitmap.width, rows = bitmap.rows;
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * rows, 0);
  if (bitmap.buffer == nullptr) return coverage;
  const unsigned stride = static_cast<unsigned>(bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
  const unsigned top = std::max<unsigned>(bitmap.num_grays, 2) - 1;
  const auto scaled = [](unsigned level, unsigned levels) {
    return static_cast<std::uint8_t>((std::min(level, levels) * 255u + levels / 2) / levels);
  };
  for (unsigned r = 0; r < rows; ++r) {
    const unsigned char* row = bitmap.buffer + static_cast<std::size_t>(bitmap.pitch < 0 ? rows - 1 - r : r) * stride;
    std::uint8_t* out = coverage.data() + static_cast<std::size_t>(r) * width;
    switch (bitmap.pixel_mode) {
      case FT_PIXEL_MODE_MONO:
        for (unsigned x = 0; x < width; ++x) out[x] = ((row[x >> 3] >> (7 - (x & 7))) & 1u) != 0 ? 255 : 0;
        break;
      case FT_PIXEL_MODE_GRAY:
        if (top == 255)
          std::copy_n(row, width, out);
        else
          for (unsigned x = 0; x < width; ++x) out[x] = scaled(row[x], top);
        break;
      case FT_PIXEL_MODE_GRAY2:
        for (unsigned x = 0; x < width; ++x) out[x] = scaled((row[x >> 2] >> (6 - 2 * (x & 3))) & 3u, 3);
        break;
      case FT_PIXEL_MODE_GRAY4:
        for (unsigned x = 0; x < width; ++x) out[x] = scaled((row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 15u, 15);
        break;
      case FT_PIXEL_MODE_BGRA:
        for (unsigned x = 0; x < width; ++x) out[x] = row[4 * x + 3] >= 128 ? 255 : 0;
        break;
      default:
        break;  // sub-pixel layouts are never requested
    }
  }
  return coverage;
}

std::vector<InkRun> InkRuns(const std::vector<std::uint8_t>& ink, int width, int rows) {
  std::vector<InkRun> runs;
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* row = ink.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
    for (int x = 0; x < width;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const int begin = x;
      while (x < width && row[x] != 0) ++x;
      runs.push_back({r, begin, x});
    }
  }
  return runs;
}

std::vector<InkRun> BitmapInkRuns(const FT_Bitmap& bitmap) {
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.buffer == nullptr)
    return InkRuns(BitmapInk(bitmap), static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
  const unsigned width = bitmap.width, rows = bitmap.rows;
  std::vector<InkRun> runs;
  runs.reserve(rows);
  const unsigned stride = static_cast<unsigned>(bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
  for (unsigned r = 0; r < rows; ++r) {
    const unsigned char* row = bitmap.buffer + static_cast<std::size_t>(bitmap.pitch < 0 ? rows - 1 - r : r) * stride;
    // The bits of x's byte from x on, moved to the top; the freed bits read as background.
    const auto bitsFrom = [row](unsigned x) { return static_cast<std::uint8_t>(row[x >> 3] << (x & 7)); };
    unsigned x = 0;
    while (x < width) {
      const unsigned zeros = static_cast<unsigned>(std::countl_zero(bitsFrom(x)));
      const unsigned remaining = 8 - (x & 7);
      if (zeros >= remaining) {
        x += remaining;
        continue;
      }
      x += zeros;
      if (x >= width) break;
      const unsigned begin = x;
      for (;;) {
        const unsigned ones = static_cast<unsigned>(std::countl_one(bitsFrom(x)));
        const unsigned left = 8 - (x & 7);
        x += ones;
        if (ones < left || x >= width) break;
      }
      x = std::min(x, width);
      runs.push_back({static_cast<int>(r), static_cast<int>(begin), static_cast<int>(x)});
    }
  }
  return runs;
}
