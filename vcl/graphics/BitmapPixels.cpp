// SPDX-License-Identifier: MIT
#include "BitmapPixels.h"

#include "Graphics.h"

#include <algorithm>
#include <cstddef>
#include <utility>

void BitmapPixels::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  std::vector<std::uint16_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFFFF);
  const int keepWidth = std::min(width, width_), keepHeight = std::min(height, height_);
  for (int y = 0; y < keepHeight; ++y)
    std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_, keepWidth,
                pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
}

std::uint16_t* BitmapPixels::Row(int row) { return const_cast<std::uint16_t*>(std::as_const(*this).Row(row)); }

const std::uint16_t* BitmapPixels::Row(int row) const {
  if (row < 0 || row >= height_) throw EInvalidGraphicOperation(ScanLineOutOfRange);
  return pixels_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
}
