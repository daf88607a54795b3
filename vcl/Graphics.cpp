/*
 * Draws text into 16-bit bitmaps held in memory, and supplies the bitmap store itself and a
 * rounding multiply-divide. A canvas draws on the bitmap that owns it and creates its FontRenderer
 * at the first text call. Both measuring and drawing go through Renderer(), which hands over the
 * current Font and Face before any glyph is asked for. TextOut then measures, fills the
 * background, lays each glyph's ink runs along a moving pen and adds the strokes last. Fills are
 * clipped before a row is fetched, because ScanLine throws for a row outside the bitmap.
 */
#include "vcl/Graphics.h"

#include "vcl/FontEngine.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long product = static_cast<long long>(a) * b;
  long long quotient = product / c;
  const long long remainder = product % c;
  const long long twice = 2 * (remainder < 0 ? -remainder : remainder);
  // Halves round away from zero: 7 * 1 / 2 gives quotient 3 and remainder 1, twice the remainder
  // reaches 2, so the result is 4, and -7 gives -4. The step's direction comes from the signs of
  // product and divisor, since a quotient truncated to 0 has lost its sign.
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
  // A fresh buffer is needed because a new width moves the start of every row after the first. The
  // members change only once it is filled, so a failed allocation leaves the old bitmap whole.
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
  // Without columns the rows still pass this test, but they hold no pixel to read or write.
  if (row < 0 || row >= height_) throw EInvalidGraphicOperation(kScanLineOutOfRange);
  return pixels_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_);
}

TCanvas::TCanvas(TBitmap& owner) : owner_(owner) {}

// Defined here because destroying renderer_ needs the complete FontRenderer type, which
// FontEngine.h supplies.
TCanvas::~TCanvas() = default;

FontRenderer& TCanvas::Renderer() {
  if (!renderer_) renderer_ = std::make_unique<FontRenderer>();
  // Runs on every call so that changes to Font or Face since the last one take effect; Use reopens
  // the face only when something it depends on has changed.
  renderer_->Use(Font, Face);
  return *renderer_;
}

namespace {

struct Span {
  long long Begin = 0, End = 0;
  [[nodiscard]] bool Empty() const { return Begin >= End; }
};

// Coordinates are kept in 64 bits, so no offset a caller passes can overflow.
Span Clip(long long start, long long length, int limit) {
  // With a limit of 5, start -3 and length 10 give [0, 5), while start 6 and length 2 give [6, 5),
  // which Empty() reports as nothing to draw.
  return {std::max(start, 0LL), std::min(start + length, static_cast<long long>(limit))};
}

// Black and white, the usual colours, have equal bytes and so fill as bytes.
void FillPixels(std::uint16_t* first, std::uint16_t* last, std::uint16_t pixel) {
  if ((pixel >> 8) == (pixel & 0xFF))
    std::memset(first, pixel & 0xFF, static_cast<std::size_t>(last - first) * sizeof pixel);
  else
    std::fill(first, last, pixel);
}

// Rows are contiguous, so one checked scan line gives the rest.
std::uint16_t* FirstRow(TBitmap& bitmap, const Span& rows) { return bitmap.ScanLine(static_cast<int>(rows.Begin)); }

void FillRect(TBitmap& bitmap, long long left, long long top, long long width, long long height,
              std::uint16_t pixel) {
  const Span columns = Clip(left, width, bitmap.Width()), rows = Clip(top, height, bitmap.Height());
  if (columns.Empty() || rows.Empty()) return;
  std::uint16_t* row = FirstRow(bitmap, rows);
  for (long long y = rows.Begin; y < rows.End; ++y, row += bitmap.Width())
    FillPixels(row + columns.Begin, row + columns.End, pixel);
}

void DrawInk(TBitmap& bitmap, const RenderedGlyph& glyph, long long left, long long top, std::uint16_t pixel) {
  const Span columns = Clip(left, glyph.Width, bitmap.Width()), rows = Clip(top, glyph.Rows, bitmap.Height());
  if (columns.Empty() || rows.Empty()) return;
  std::uint16_t* const first = FirstRow(bitmap, rows);
  for (const InkRun& run : glyph.Runs) {
    const long long y = top + run.Row;
    if (y < rows.Begin || y >= rows.End) continue;
    const long long x0 = std::max(left + run.Begin, columns.Begin), x1 = std::min(left + run.End, columns.End);
    if (x0 >= x1) continue;
    // first points at row rows.Begin, not row 0, so the offset is counted from there.
    std::uint16_t* row = first + (y - rows.Begin) * bitmap.Width();
    FillPixels(row + x0, row + x1, pixel);
  }
}

TSize Extent(FontRenderer& renderer, std::string_view bytes) {
  long long width = 0;
  // The cast to an unsigned byte keeps bytes from 0x80 up in 0..255 where char is signed.
  for (const char c : bytes) width += renderer.Glyph(static_cast<std::uint8_t>(c)).Advance;
  return {static_cast<int>(std::clamp<long long>(width, INT_MIN, INT_MAX)), renderer.LineHeight()};
}

}  // namespace

void TCanvas::TextOut(int x, int y, std::string_view bytes) {
  FontRenderer& renderer = Renderer();
  const TSize extent = Extent(renderer, bytes);
  FillRect(owner_, x, y, extent.cx, extent.cy, ColorTo565(Brush.Color));
  const std::uint16_t ink = ColorTo565(Font.Color);
  long long pen = x;
  for (const char c : bytes) {
    const RenderedGlyph& glyph = renderer.Glyph(static_cast<std::uint8_t>(c));
    // Top counts upwards from the baseline: with y 10, ascent 12 and Top 9 the glyph's first row
    // lands on 13.
    DrawInk(owner_, glyph, pen + glyph.Left, static_cast<long long>(y) + renderer.Ascent() - glyph.Top, ink);
    pen += glyph.Advance;
  }
  if (Font.Style.Contains(fsUnderline))
    FillRect(owner_, x, static_cast<long long>(y) + renderer.Underline().Top, extent.cx, renderer.Underline().Thickness, ink);
  if (Font.Style.Contains(fsStrikeOut))
    FillRect(owner_, x, static_cast<long long>(y) + renderer.StrikeOut().Top, extent.cx, renderer.StrikeOut().Thickness, ink);
}

TSize TCanvas::TextExtent(std::string_view bytes) { return Extent(Renderer(), bytes); }
