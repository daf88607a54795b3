// SPDX-License-Identifier: MIT
#include "Capture.h"

#include "Bitmap.h"
#include "FontFace.h"
#include "Glyphs.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace {

struct GlyphMemoryDeleter {
  void operator()(std::uint8_t* block) const { ReleaseGlyphMemory(block); }
};
using GlyphMemory = std::unique_ptr<std::uint8_t, GlyphMemoryDeleter>;

// Codes 0..31 are control codes; they are measured and drawn as a space.
[[nodiscard]] std::string_view SampleText(int code, char (&storage)[1]) {
  storage[0] = static_cast<char>(code < 32 ? 32 : code);
  return {storage, 1};
}

// An absurd Height must not overflow the rounding; anything this large is
// refused as too tall anyway.
[[nodiscard]] int MeasuredToInt(long long n) {
  return static_cast<int>(std::min<long long>(n, INT_MAX - 7));
}

// The measuring pass: the cell of `font` on `canvas`, and each code's
// advance. Status is Captured when the cell fits the surface.
CaptureOutcome MeasureCell(const TFont& font, TCanvas& canvas, CellRule rule, std::array<int, GlyphCount>& advances,
                           int& baseline) {
  CaptureOutcome outcome;
  char sample[1];
  const long long em = std::llabs(static_cast<long long>(font.Height));
  long long w = rule == CellRule::Tight ? 1 : em;  // a tight cell is still one byte wide
  long long c = em;
  try {
    for (int code = 0; code < GlyphCount; ++code) {
      const TSize extent = canvas.TextExtent(SampleText(code, sample));
      advances[code] = extent.cx;
      w = std::max<long long>(w, extent.cx);
      if (rule == CellRule::Tight) w = std::max<long long>(w, canvas.InkExtent(SampleText(code, sample)));
      c = std::max<long long>(c, extent.cy);
    }
    baseline = canvas.Baseline();
    outcome.Face = canvas.DrawnFace();
  } catch (const EFontError& error) {
    outcome.Status = CaptureStatus::FontUnavailable;
    outcome.Detail = error.what();
    return outcome;
  }
  outcome.CellWidth = RoundUp8(MeasuredToInt(w));
  outcome.CellHeight = RoundUp8(MeasuredToInt(c));
  if (outcome.CellHeight > SurfaceSize)
    outcome.Status = CaptureStatus::CellTooTall;
  else if (outcome.CellWidth > SurfaceSize)
    outcome.Status = CaptureStatus::CellTooWide;
  return outcome;
}

CaptureOutcome Capture(const TFont& font, std::shared_ptr<FontFace> face, const std::optional<CodePage>& encoding,
                       CellRule rule) {
  TBitmap surface;
  surface.SetWidth(SurfaceSize);
  surface.SetHeight(SurfaceSize);
  surface.SetPixelFormat(TPixelFormat::pf16bit);
  TCanvas& canvas = surface.Canvas();
  canvas.Font = font;
  canvas.Face = std::move(face);
  canvas.Encoding = encoding;

  char sample[1];

  // The cell is measured before the table is touched, so a font that cannot
  // be captured leaves the previous glyphs in place.
  std::array<int, GlyphCount> advances{};
  int baseline = 0;
  CaptureOutcome outcome = MeasureCell(font, canvas, rule, advances, baseline);
  if (outcome.Status != CaptureStatus::Captured) return outcome;
  const int cellWidth = outcome.CellWidth;
  const int cellHeight = outcome.CellHeight;

  const std::size_t cellBytes = static_cast<std::size_t>(cellWidth) * static_cast<std::size_t>(cellHeight);
  GlyphMemory scratch(static_cast<std::uint8_t*>(AllocateGlyphMemory(cellBytes)));
  if (!scratch) {
    outcome.Status = CaptureStatus::ScratchOutOfMemory;
    return outcome;
  }

  // The surface is never resized, so its rows stay where ScanLine put them.
  std::array<std::uint16_t*, SurfaceSize> rows{};
  for (int y = 0; y < cellHeight; ++y) rows[y] = surface.ScanLine(y);

  ClearGlyphs();
  GlyphsMetrics.Known = true;
  // A damaged face's line metrics can put its baseline above the cell or
  // below it; the glyphs are drawn where they fall, and the baseline is kept
  // inside the cell, so every container can say where the captured ink sits.
  GlyphsMetrics.Baseline = std::clamp(baseline, 0, cellHeight);

  // White once; after each glyph the cell is read and set back to white, and
  // what a glyph drew beyond the cell is never read.
  for (int y = 0; y < cellHeight; ++y) std::memset(rows[y], 0xFF, SurfaceSize * sizeof(std::uint16_t));

  int currentCode = 0;
  try {
    for (int code = 0; code < GlyphCount; ++code) {
      currentCode = code;
      canvas.TextOut(0, 0, SampleText(code, sample));

      // Whole rows at a time: one pass over W x C pixels per glyph. The reset
      // is a second sweep of the row so the read loop stays free of stores
      // into the surface, which the compiler could not vectorise past.
      std::uint8_t* out = scratch.get();
      for (int y = 0; y < cellHeight; ++y) {
        std::uint16_t* row = rows[y];
        for (int x = 0; x < cellWidth; ++x) out[x] = row[x] == 0x0000 ? 1 : 0;
        std::fill_n(row, cellWidth, std::uint16_t{0xFFFF});
        out += cellWidth;
      }

      auto* block = static_cast<std::uint8_t*>(AllocateGlyphMemory(cellBytes));
      if (block == nullptr) {
        outcome.Status = CaptureStatus::GlyphOutOfMemory;
        outcome.FailedCode = code;
        return outcome;
      }
      std::memcpy(block, scratch.get(), cellBytes);
      GlyphsMetrics.Codes[code] = {advances[code], InkBoxOf(block, cellWidth, cellHeight)};
      TGlyphEntry& entry = Glyphs[code];
      entry.Width = cellWidth;
      entry.Height = cellHeight;
      entry.Data = block;
    }
  } catch (const EFontError& error) {
    // Not expected once the measuring pass has loaded the face; the entries
    // stored so far stay, as with a failed block.
    outcome.Status = CaptureStatus::FontUnavailable;
    outcome.Detail = error.what();
    outcome.FailedCode = currentCode;
    return outcome;
  }
  return outcome;
}

// Holds the live table's entries and metrics while a capture beside it uses
// the table.
class TableSetAside {
public:
  TableSetAside() {
    std::copy(std::begin(Glyphs), std::end(Glyphs), std::begin(entries_));
    std::fill(std::begin(Glyphs), std::end(Glyphs), TGlyphEntry{});
    metrics_ = GlyphsMetrics;
    GlyphsMetrics = {};
  }
  ~TableSetAside() {
    ClearGlyphs();
    std::copy(std::begin(entries_), std::end(entries_), std::begin(Glyphs));
    GlyphsMetrics = metrics_;
  }
  TableSetAside(const TableSetAside&) = delete;
  TableSetAside& operator=(const TableSetAside&) = delete;

private:
  TGlyphEntry entries_[GlyphCount];
  TGlyphTableMetrics metrics_;
};

}  // namespace

CaptureOutcome CaptureGlyphs(const TFont& font, CellRule rule) { return Capture(font, nullptr, std::nullopt, rule); }

CaptureOutcome CaptureGlyphs(const TFont& font, const CodePage& encoding, CellRule rule) {
  return Capture(font, nullptr, encoding, rule);
}

CaptureOutcome CaptureAside(const TFont& font, const std::optional<CodePage>& encoding, CellRule rule,
                            FontImage& image) {
  const TableSetAside aside;
  const CaptureOutcome outcome = Capture(font, nullptr, encoding, rule);
  if (outcome.Status == CaptureStatus::Captured) image = SnapshotGlyphs();
  return outcome;
}

CaptureOutcome MeasureCaptureCell(const TFont& font) {
  TBitmap surface;
  surface.SetWidth(SurfaceSize);
  surface.SetHeight(SurfaceSize);
  surface.Canvas().Font = font;
  std::array<int, GlyphCount> advances{};
  int baseline = 0;
  return MeasureCell(font, surface.Canvas(), CellRule::AtLeastEm, advances, baseline);
}

CaptureOutcome CaptureGlyphs(const TFont& font, std::span<const std::uint8_t> faceFile, CellRule rule) {
  std::shared_ptr<FontFace> face;
  try {
    face = FontFace::FromBytes(faceFile);
  } catch (const EFontError& error) {
    CaptureOutcome outcome;
    outcome.Status = CaptureStatus::FontUnavailable;
    outcome.Detail = error.what();
    return outcome;
  }
  return Capture(font, std::move(face), std::nullopt, rule);
}
