// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>

inline constexpr char ScanLineOutOfRange[] = "Scan line index out of range";

// The pixels of an off-screen bitmap, 16-bit 5-6-5, rows top first with no
// gaps between them. The bitmap owns them and its canvas draws on them.
class BitmapPixels {
public:
  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }

  // What both sizes share stays; new pixels are white.
  void Resize(int width, int height);

  // One row; throws EInvalidGraphicOperation "Scan line index out of range"
  // for a row outside 0..Height-1.
  [[nodiscard]] std::uint16_t* Row(int row);
  [[nodiscard]] const std::uint16_t* Row(int row) const;

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint16_t> pixels_;
};
