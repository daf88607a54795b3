// SPDX-License-Identifier: MIT
#include "BitmapPixels.h"

#include "Graphics.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

template <typename Pixel>
void ResizeRows(std::vector<Pixel>& pixels, int oldWidth, int oldHeight, int width, int height) {
  // ~Pixel{} sets every bit, which is white in both formats: 0xFFFF or 0xFFFFFFFF. The cast is
  // needed because a 16-bit operand is promoted to int before the complement.
  std::vector<Pixel> resized(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), static_cast<Pixel>(~Pixel{}));
  const int keepWidth = std::min(width, oldWidth), keepHeight = std::min(height, oldHeight);
  // An old bitmap with rows but no columns has an empty vector, so there is nothing to copy.
  for (int y = 0; y < keepHeight && !pixels.empty(); ++y)
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * oldWidth, keepWidth,
                resized.begin() + static_cast<std::ptrdiff_t>(y) * width);
  pixels = std::move(resized);
}

}  // namespace

void BitmapPixels::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  if (wide_)
    ResizeRows(widePixels_, width_, height_, width, height);
  else
    ResizeRows(pixels_, width_, height_, width, height);
  // The sizes change only after ResizeRows, which needs the old ones to find the old rows; if it
  // throws, they still match the store.
  width_ = width;
  height_ = height;
}

// Only the store of the current format holds width * height pixels; the other stays empty. Asking
// for the present format returns early and so keeps the picture.
void BitmapPixels::SetWide(bool wide) {
  if (wide == wide_) return;
  const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  // The new store is made before the old goes, so a failure keeps the bitmap as it was.
  if (wide) {
    widePixels_.assign(count, 0xFFFFFFFFu);
    pixels_ = {};
  } else {
    pixels_.assign(count, 0xFFFF);
    widePixels_ = {};
  }
  wide_ = wide;
}

std::uint16_t* BitmapPixels::Row(int row) { return const_cast<std::uint16_t*>(std::as_const(*this).Row(row)); }

const std::uint16_t* BitmapPixels::Row(int row) const {
  // The format test matters as much as the range: in the wide format pixels_ is empty, and a
  // pointer into it would lead nowhere.
  if (row < 0 || row >= height_ || wide_) throw EInvalidGraphicOperation(ScanLineOutOfRange);
  return pixels_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
}

std::uint32_t* BitmapPixels::Row32(int row) { return const_cast<std::uint32_t*>(std::as_const(*this).Row32(row)); }

const std::uint32_t* BitmapPixels::Row32(int row) const {
  if (row < 0 || row >= height_ || !wide_) throw EInvalidGraphicOperation(ScanLineOutOfRange);
  return widePixels_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
}
