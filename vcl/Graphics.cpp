#include "vcl/Graphics.h"

#include "vcl/FontEngine.h"

#include <algorithm>
#include <climits>
#include <utility>

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long product = static_cast<long long>(a) * b;
  long long quotient = product / c;
  const long long remainder = product % c;
  const long long twice = 2 * (remainder < 0 ? -remainder : remainder);
  if (twice >= (c < 0 ? -static_cast<long long>(c) : c)) quotient += (product < 0) == (c < 0) ? 1 : -1;
  // The platform's answer when the result does not fit.
  if (quotient > INT_MAX || quotient < INT_MIN) return -1;
  return static_cast<int>(quotient);
}

TBitmap::TBitmap() : canvas_(*this) {}

TBitmap::~TBitmap() = default;

void TBitmap::SetWidth(int width) { Resize(width, height_); }

void TBitmap::SetHeight(int height) { Resize(width_, height); }

// Pixels are always kept as 5-6-5, so the format is a label only.
void TBitmap::SetPixelFormat(TPixelFormat format) { format_ = format; }

// What both sizes share stays; new pixels are white.
void TBitmap::Resize(int width, int height) {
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

std::uint16_t* TBitmap::ScanLine(int row) {
  return const_cast<std::uint16_t*>(std::as_const(*this).ScanLine(row));
}

const std::uint16_t* TBitmap::ScanLine(int row) const {
  if (row < 0 || row >= height_) throw EInvalidGraphicOperation(kScanLineOutOfRange);
  return pixels_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
}

TCanvas::TCanvas(TBitmap& owner) : owner_(owner) {}

TCanvas::~TCanvas() = default;

FontRenderer& TCanvas::Renderer() {
  if (!renderer_) renderer_ = std::make_unique<FontRenderer>();
  renderer_->Use(Font);
  return *renderer_;
}

namespace {

// Coordinates are kept in 64 bits, so no offset a caller passes can overflow.
void FillRect(TBitmap& bitmap, long long left, long long top, long long width, long long height,
              std::uint16_t pixel) {
  const long long x0 = std::max(left, 0LL), x1 = std::min(left + width, static_cast<long long>(bitmap.Width()));
  const long long y0 = std::max(top, 0LL), y1 = std::min(top + height, static_cast<long long>(bitmap.Height()));
  if (x0 >= x1) return;
  for (long long y = y0; y < y1; ++y) {
    std::uint16_t* row = bitmap.ScanLine(static_cast<int>(y));
    std::fill(row + x0, row + x1, pixel);
  }
}

void DrawInk(TBitmap& bitmap, const RenderedGlyph& glyph, long long left, long long top, std::uint16_t pixel) {
  const long long x0 = std::max(left, 0LL), x1 = std::min(left + glyph.Width, static_cast<long long>(bitmap.Width()));
  const long long y0 = std::max(top, 0LL), y1 = std::min(top + glyph.Rows, static_cast<long long>(bitmap.Height()));
  for (long long y = y0; y < y1; ++y) {
    std::uint16_t* row = bitmap.ScanLine(static_cast<int>(y));
    const std::uint8_t* ink = glyph.Ink.data() + (y - top) * glyph.Width;
    for (long long x = x0; x < x1; ++x)
      if (ink[x - left] != 0) row[x] = pixel;
  }
}

}  // namespace

void TCanvas::TextOut(int x, int y, std::string_view bytes) {
  FontRenderer& renderer = Renderer();
  const TSize extent = TextExtent(bytes);
  FillRect(owner_, x, y, extent.cx, extent.cy, ColorTo565(Brush.Color));
  const std::uint16_t ink = ColorTo565(Font.Color);
  long long pen = x;
  for (const char c : bytes) {
    const RenderedGlyph& glyph = renderer.Glyph(static_cast<std::uint8_t>(c));
    DrawInk(owner_, glyph, pen + glyph.Left, static_cast<long long>(y) + renderer.Ascent() - glyph.Top, ink);
    pen += glyph.Advance;
  }
  if (Font.Style.Contains(fsUnderline))
    FillRect(owner_, x, static_cast<long long>(y) + renderer.Underline().Top, extent.cx, renderer.Underline().Thickness, ink);
  if (Font.Style.Contains(fsStrikeOut))
    FillRect(owner_, x, static_cast<long long>(y) + renderer.StrikeOut().Top, extent.cx, renderer.StrikeOut().Thickness, ink);
}

TSize TCanvas::TextExtent(std::string_view bytes) {
  FontRenderer& renderer = Renderer();
  long long width = 0;
  for (const char c : bytes) width += renderer.Glyph(static_cast<std::uint8_t>(c)).Advance;
  return {static_cast<int>(std::clamp<long long>(width, INT_MIN, INT_MAX)), renderer.LineHeight()};
}
