// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

inline constexpr char ScanLineOutOfRange[] = "Scan line index out of range";

// The pixels of an off-screen bitmap, rows top first with no gaps between
// them: 16-bit 5-6-5, or 32-bit 0x00RRGGBB where blended grey must keep all
// 256 levels. The bitmap owns them and its canvas draws on them.
class BitmapPixels {
public:
  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] bool Wide() const { return wide_; }

  // What both sizes share stays; new pixels are white.
  void Resize(int width, int height);
  // 32 bits a pixel, or 16; a change of format makes every pixel white.
  void SetWide(bool wide);

  // One row in the bitmap's format: Row of 16-bit pixels, Row32 of 32-bit
  // ones. Both throw EInvalidGraphicOperation "Scan line index out of range"
  // for a row outside 0..Height-1, and for a row of the other format.
  [[nodiscard]] std::uint16_t* Row(int row);
  [[nodiscard]] const std::uint16_t* Row(int row) const;
  [[nodiscard]] std::uint32_t* Row32(int row);
  [[nodiscard]] const std::uint32_t* Row32(int row) const;

private:
  int width_ = 0;
  int height_ = 0;
  bool wide_ = false;
  std::vector<std::uint16_t> pixels_;
  std::vector<std::uint32_t> widePixels_;
};
