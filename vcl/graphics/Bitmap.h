// SPDX-License-Identifier: MIT
#pragma once

#include "BitmapPixels.h"
#include "Canvas.h"

#include <cstdint>

enum class TPixelFormat { pfDevice, pf16bit };

// An off-screen bitmap with its drawing surface.
class TBitmap {
public:
  TBitmap() : canvas_(pixels_) {}
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  [[nodiscard]] int Width() const { return pixels_.Width(); }
  [[nodiscard]] int Height() const { return pixels_.Height(); }
  void SetWidth(int width) { pixels_.Resize(width, pixels_.Height()); }
  void SetHeight(int height) { pixels_.Resize(pixels_.Width(), height); }
  // Pixels are always kept as 5-6-5, so the format asked for changes nothing.
  void SetPixelFormat(TPixelFormat) {}

  // The 16-bit 5-6-5 pixels of one row; throws EInvalidGraphicOperation
  // "Scan line index out of range" for a row outside 0..Height-1.
  [[nodiscard]] std::uint16_t* ScanLine(int row) { return pixels_.Row(row); }
  [[nodiscard]] const std::uint16_t* ScanLine(int row) const { return pixels_.Row(row); }

  [[nodiscard]] TCanvas& Canvas() { return canvas_; }

private:
  BitmapPixels pixels_;
  TCanvas canvas_;
};
