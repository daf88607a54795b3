// SPDX-License-Identifier: MIT
#pragma once

#include "BitmapPixels.h"
#include "Canvas.h"

#include <cstdint>

enum class TPixelFormat { pfDevice, pf16bit, pf32bit };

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
  // The device's format is 5-6-5, as pf16bit; pf32bit keeps 0x00RRGGBB, so
  // that grey drawn by an anti-aliased font keeps every level. A change of
  // format makes the bitmap white.
  void SetPixelFormat(TPixelFormat format) { pixels_.SetWide(format == TPixelFormat::pf32bit); }
  [[nodiscard]] TPixelFormat PixelFormat() const { return pixels_.Wide() ? TPixelFormat::pf32bit : TPixelFormat::pf16bit; }

  // The pixels of one row: ScanLine's 16-bit 5-6-5 ones, ScanLine32's 32-bit
  // ones in pf32bit. Each throws EInvalidGraphicOperation "Scan line index
  // out of range" for a row outside 0..Height-1 or of the other format.
  [[nodiscard]] std::uint16_t* ScanLine(int row) { return pixels_.Row(row); }
  [[nodiscard]] const std::uint16_t* ScanLine(int row) const { return pixels_.Row(row); }
  [[nodiscard]] std::uint32_t* ScanLine32(int row) { return pixels_.Row32(row); }
  [[nodiscard]] const std::uint32_t* ScanLine32(int row) const { return pixels_.Row32(row); }

  [[nodiscard]] TCanvas& Canvas() { return canvas_; }

private:
  BitmapPixels pixels_;
  TCanvas canvas_;
};
