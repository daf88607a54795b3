// SPDX-License-Identifier: MIT
#include "GlyphInk.h"

#include <algorithm>
#include <cstddef>

// Turns FreeType bitmaps of several pixel depths into top-first rows of ink flags, coverage bytes
// or packed bits. Both byte readers walk rows through the absolute pitch and pick each pixel out
// by the bitmap's mode. Packed ink comes straight from mono rows, while other modes pass through
// this threshold and are then packed. Both packing paths end in FindBox, which needs the bits
// beyond the width to be clear. A bitmap without a buffer gives blank output of its full size.
std::vector<std::uint8_t> BitmapInk(const FT_Bitmap& bitmap) {
  const unsigned width = bitmap.width, rows = bitmap.rows;
  std::vector<std::uint8_t> ink(static_cast<std::size_t>(width) * rows, 0);
  if (bitmap.buffer == nullptr) return ink;
  const unsigned stride = static_cast<unsigned>(bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
  // At least two levels, so that the highest level, grays - 1, is never zero.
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
        // Compares level / (grays - 1) with 128 / 255 without dividing. With 256 levels ink starts
        // at 128; with 17 it starts at 9, since 8 * 255 = 2040 is below 128 * 16 = 2048.
        for (unsigned x = 0; x < width; ++x) out[x] = row[x] * 255u >= 128u * (grays - 1) ? 1 : 0;
        break;
      case FT_PIXEL_MODE_GRAY2:
        // Four pixels share a byte, leftmost in the top bits: x = 5 reads byte 1 shifted right by
        // 4. Levels 2 and 3 of 0..3 are ink.
        for (unsigned x = 0; x < width; ++x) out[x] = ((row[x >> 2] >> (6 - 2 * (x & 3))) & 3u) >= 2 ? 1 : 0;
        break;
      case FT_PIXEL_MODE_GRAY4:
        // An even x is the high half of the byte, an odd x the low half.
        for (unsigned x = 0; x < width; ++x) out[x] = ((row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 15u) >= 8 ? 1 : 0;
        break;
      case FT_PIXEL_MODE_BGRA:
        // Alpha is the fourth byte of each pixel; the colour itself plays no part.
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
  // The highest grey level, which maps to 255.
  const unsigned top = std::max<unsigned>(bitmap.num_grays, 2) - 1;
  const auto scaled = [](unsigned level, unsigned levels) {
    // Adding half the divisor rounds to nearest: level 2 of 3 gives (510 + 1) / 3 = 170. The clamp
    // keeps a level above the maximum from overflowing the byte.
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

namespace {

// The box of the ink in packed rows.
void FindBox(InkBits& ink) {
  // These starting values lie outside any ink, so the first inked row replaces them; top stays -1
  // while no ink is found.
  int left = ink.Width, right = 0, top = -1, bottom = 0;
  for (int r = 0; r < ink.Rows; ++r) {
    const std::uint8_t* row = ink.Bits.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(ink.Pitch);
    const std::uint8_t* end = row + ink.Pitch;
    const std::uint8_t* first = std::find_if(row, end, [](std::uint8_t b) { return b != 0; });
    if (first == end) continue;
    // The backward scan needs no bound, because it stops at `first` at the latest.
    const std::uint8_t* last = end - 1;
    while (*last == 0) --last;
    // For a row whose only set byte is 0x10 at index 1, left is 8 + 3 = 11 and right is 8 + 8 - 4
    // = 12, one past the pixel.
    left = std::min(left, static_cast<int>(first - row) * 8 + std::countl_zero(*first));
    right = std::max(right, static_cast<int>(last - row) * 8 + 8 - std::countr_zero(*last));
    if (top < 0) top = r;
    bottom = r + 1;
  }
  if (top < 0) {
    ink.Left = ink.Top = ink.Right = ink.Bottom = 0;
    return;
  }
  ink.Left = left, ink.Top = top, ink.Right = right, ink.Bottom = bottom;
}

}  // namespace

InkBits BitmapInkBits(const FT_Bitmap& bitmap) {
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.buffer != nullptr)
    return PixelInkBits(BitmapInk(bitmap), static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
  InkBits ink;
  ink.Width = static_cast<int>(bitmap.width);
  ink.Rows = static_cast<int>(bitmap.rows);
  ink.Pitch = (ink.Width + 7) / 8;
  ink.Bits.assign(static_cast<std::size_t>(ink.Pitch) * static_cast<std::size_t>(ink.Rows), 0);
  const auto pitch = static_cast<std::size_t>(ink.Pitch);
  // With a pitch of 0 there is no last byte to mask, and pitch - 1 would wrap round.
  if (bitmap.buffer == nullptr || pitch == 0 || bitmap.rows == 0) return ink;
  const unsigned stride = static_cast<unsigned>(bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
  // The last byte of a row keeps the bits inside the width only.
  const auto tail = static_cast<std::uint8_t>(0xFF00u >> (ink.Width % 8 == 0 ? 8 : ink.Width % 8));
  for (unsigned r = 0; r < bitmap.rows; ++r) {
    // A negative pitch stores the bottom row first.
    const unsigned char* row =
        bitmap.buffer + static_cast<std::size_t>(bitmap.pitch < 0 ? bitmap.rows - 1 - r : r) * stride;
    std::uint8_t* out = ink.Bits.data() + r * pitch;
    // Copies only the bytes the width needs; the source stride may be longer through padding.
    std::copy_n(row, pitch, out);
    // Padding bits left set would let FindBox put Right beyond Width.
    out[pitch - 1] &= tail;
  }
  FindBox(ink);
  return ink;
}

// `pixels` must hold at least width * rows bytes, as they are read without a check. Pixel x = 10
// sets 0x20 in byte 1 of its row.
InkBits PixelInkBits(const std::vector<std::uint8_t>& pixels, int width, int rows) {
  InkBits ink;
  ink.Width = width;
  ink.Rows = rows;
  ink.Pitch = (width + 7) / 8;
  const auto pitch = static_cast<std::size_t>(ink.Pitch);
  ink.Bits.assign(pitch * static_cast<std::size_t>(rows), 0);
  for (int r = 0; r < rows; ++r)
    for (int x = 0; x < width; ++x)
      if (pixels[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] != 0)
        ink.Bits[static_cast<std::size_t>(r) * pitch + static_cast<std::size_t>(x >> 3)] |=
            static_cast<std::uint8_t>(0x80u >> (x & 7));
  FindBox(ink);
  return ink;
}
