// SPDX-License-Identifier: MIT
#include "Canvas.h"

#include "BitmapPixels.h"
#include "FontRenderer.h"

#include <algorithm>
#include <climits>
#include <cstring>

TCanvas::TCanvas(BitmapPixels& pixels) : pixels_(pixels) {}

TCanvas::~TCanvas() = default;

FontRenderer& TCanvas::Renderer() {
  if (!renderer_) renderer_ = std::make_unique<FontRenderer>();
  renderer_->Use(Font, Face, Encoding ? *Encoding : CodePage(Font.Charset));
  return *renderer_;
}

namespace {

struct Span {
  long long Begin = 0, End = 0;
  [[nodiscard]] bool Empty() const { return Begin >= End; }
};

// Coordinates are kept in 64 bits, so no offset a caller passes can overflow.
Span Clip(long long start, long long length, int limit) {
  return {std::max(start, 0LL), std::min(start + length, static_cast<long long>(limit))};
}

// Black and white, the usual colours, have equal bytes and so fill as bytes.
void FillPixels(std::uint16_t* first, std::uint16_t* last, std::uint16_t pixel) {
  if ((pixel >> 8) == (pixel & 0xFF))
    std::memset(first, pixel & 0xFF, static_cast<std::size_t>(last - first) * sizeof pixel);
  else
    std::fill(first, last, pixel);
}

// Rows are contiguous, so one checked row gives the rest.
std::uint16_t* FirstRow(BitmapPixels& pixels, const Span& rows) { return pixels.Row(static_cast<int>(rows.Begin)); }

void FillRect(BitmapPixels& pixels, long long left, long long top, long long width, long long height,
              std::uint16_t pixel) {
  const Span columns = Clip(left, width, pixels.Width()), rows = Clip(top, height, pixels.Height());
  if (columns.Empty() || rows.Empty()) return;
  std::uint16_t* row = FirstRow(pixels, rows);
  for (long long y = rows.Begin; y < rows.End; ++y, row += pixels.Width())
    FillPixels(row + columns.Begin, row + columns.End, pixel);
}

void DrawInk(BitmapPixels& pixels, const RenderedGlyph& glyph, long long left, long long top, std::uint16_t pixel) {
  const Span columns = Clip(left, glyph.Width, pixels.Width()), rows = Clip(top, glyph.Rows, pixels.Height());
  if (columns.Empty() || rows.Empty()) return;
  std::uint16_t* const first = FirstRow(pixels, rows);
  for (const InkRun& run : glyph.Runs) {
    const long long y = top + run.Row;
    if (y < rows.Begin || y >= rows.End) continue;
    const long long x0 = std::max(left + run.Begin, columns.Begin), x1 = std::min(left + run.End, columns.End);
    if (x0 >= x1) continue;
    std::uint16_t* row = first + (y - rows.Begin) * pixels.Width();
    FillPixels(row + x0, row + x1, pixel);
  }
}

TSize Extent(FontRenderer& renderer, std::string_view bytes) {
  long long width = 0;
  for (const char c : bytes) width += renderer.Glyph(static_cast<std::uint8_t>(c)).Advance;
  return {static_cast<int>(std::clamp<long long>(width, INT_MIN, INT_MAX)), renderer.LineHeight()};
}

}  // namespace

void TCanvas::TextOut(int x, int y, std::string_view bytes) {
  FontRenderer& renderer = Renderer();
  const TSize extent = Extent(renderer, bytes);
  FillRect(pixels_, x, y, extent.cx, extent.cy, ColorTo565(Brush.Color));
  const std::uint16_t ink = ColorTo565(Font.Color);
  long long pen = x;
  for (const char c : bytes) {
    const RenderedGlyph& glyph = renderer.Glyph(static_cast<std::uint8_t>(c));
    DrawInk(pixels_, glyph, pen + glyph.Left, static_cast<long long>(y) + renderer.Ascent() - glyph.Top, ink);
    pen += glyph.Advance;
  }
  if (Font.Style.Contains(fsUnderline))
    FillRect(pixels_, x, static_cast<long long>(y) + renderer.Underline().Top, extent.cx, renderer.Underline().Thickness, ink);
  if (Font.Style.Contains(fsStrikeOut))
    FillRect(pixels_, x, static_cast<long long>(y) + renderer.StrikeOut().Top, extent.cx, renderer.StrikeOut().Thickness, ink);
}

TSize TCanvas::TextExtent(std::string_view bytes) { return Extent(Renderer(), bytes); }

int TCanvas::InkExtent(std::string_view bytes) {
  FontRenderer& renderer = Renderer();
  long long right = 0, pen = 0;
  for (const char c : bytes) {
    const RenderedGlyph& glyph = renderer.Glyph(static_cast<std::uint8_t>(c));
    for (const InkRun& run : glyph.Runs) right = std::max(right, pen + glyph.Left + run.End);
    pen += glyph.Advance;
  }
  // The strokes run under the whole advance.
  if (Font.Style.Contains(fsUnderline) || Font.Style.Contains(fsStrikeOut)) right = std::max(right, pen);
  return static_cast<int>(std::clamp<long long>(right, 0, INT_MAX));
}

int TCanvas::Baseline() { return Renderer().Ascent(); }

const ResolvedFace& TCanvas::DrawnFace() { return Renderer().Face(); }
