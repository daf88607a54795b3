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
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

namespace {

struct GlyphMemoryDeleter {
  void operator()(std::uint8_t* block) const { ReleaseGlyphMemory(block); }
};
using GlyphMemory = std::unique_ptr<std::uint8_t, GlyphMemoryDeleter>;

// Codes 0..31 are control codes; they are measured and drawn as a space,
// unless the code page names the PC's pictures for them (code 0 stays a space).
[[nodiscard]] std::string_view SampleText(int code, bool pcGraphics, char (&storage)[1]) {
  const bool control = code < 32 && !(pcGraphics && code > 0);
  storage[0] = static_cast<char>(control ? 32 : code);
  return {storage, 1};
}

// An absurd Height or ink offset must not overflow the rounding; anything
// this large is refused as too tall or too wide anyway.
[[nodiscard]] int MeasuredToInt(long long n) {
  return static_cast<int>(std::clamp<long long>(n, 0, INT_MAX - 7));
}

// What the measuring pass finds beside the cell: where each glyph is drawn.
struct Placement {
  int Left = 0;  // the column of the origin: InkShift
  int Top = 0;   // the row the line's top is drawn at, so its baseline lands on the cell's
};

// The measuring pass over `count` samples: the cell that holds the line and
// every ink pixel of them, and each one's advance. `measure(i, extent, ink)`
// gives sample i's extent and ink. Status is Captured when the cell fits the
// surface.
template <typename Measure>
CaptureOutcome MeasureCell(const TFont& font, TCanvas& canvas, CellRule rule, int count, Measure measure,
                           std::span<int> advances, Placement& placement, int maxSide = SurfaceSize) {
  CaptureOutcome outcome;
  const long long em = std::llabs(static_cast<long long>(font.Height));
  long long w = rule == CellRule::Tight ? 1 : em;  // a tight cell is still one byte wide
  // The ink of every sample, from its origin on the baseline.
  long long left = 0, top = 0, right = 0, bottom = 0;
  long long lineAscent = 0, lineHeight = 0;
  try {
    for (int i = 0; i < count; ++i) {
      TSize extent;
      TextInk ink;
      measure(i, extent, ink);
      advances[static_cast<std::size_t>(i)] = extent.cx;
      w = std::max<long long>(w, extent.cx);
      if (ink.Empty()) continue;
      if (rule == CellRule::Tight) w = std::max<long long>(w, ink.Right);
      left = std::min<long long>(left, ink.Left);
      top = std::min<long long>(top, ink.Top);
      right = std::max<long long>(right, ink.Right);
      bottom = std::max<long long>(bottom, ink.Bottom);
    }
    lineAscent = canvas.Baseline();
    lineHeight = canvas.TextExtent({}).cy;
    outcome.Face = canvas.DrawnFace();
  } catch (const EFontError& error) {
    outcome.Status = CaptureStatus::FontUnavailable;
    outcome.Detail = error.what();
    return outcome;
  }
  // The cell's ascent reaches the highest ink and its height the lowest, and
  // ink left of the origin moves every glyph right; the line keeps its own
  // place within that, as a damaged face's line metrics may put it anywhere.
  const long long shift = -left;
  const long long baseline = std::max({0LL, lineAscent, -top});
  const long long descent = std::max({0LL, lineHeight - lineAscent, bottom});
  w = std::max(w, shift + right);
  const long long c = std::max(em, baseline + descent);
  outcome.CellWidth = RoundUp8(MeasuredToInt(w));
  outcome.CellHeight = RoundUp8(MeasuredToInt(c));
  outcome.Baseline = MeasuredToInt(baseline);
  outcome.InkShift = MeasuredToInt(shift);
  if (outcome.CellHeight > maxSide)
    outcome.Status = CaptureStatus::CellTooTall;
  else if (outcome.CellWidth > maxSide)
    outcome.Status = CaptureStatus::CellTooWide;
  else
    placement = {outcome.InkShift, static_cast<int>(std::min<long long>(baseline - lineAscent, INT_MAX))};
  return outcome;
}

// The measuring pass over the 256 codes.
CaptureOutcome MeasureCodes(const TFont& font, TCanvas& canvas, CellRule rule, bool pcGraphics,
                            std::array<int, GlyphCount>& advances, Placement& placement) {
  char sample[1];
  return MeasureCell(
      font, canvas, rule, GlyphCount,
      [&](int code, TSize& extent, TextInk& ink) {
        extent = canvas.TextExtent(SampleText(code, pcGraphics, sample));
        ink = canvas.InkBounds(SampleText(code, pcGraphics, sample));
      },
      advances, placement);
}

// How a capture reads its surface at a depth. One bit: a 16-bit 5-6-5
// surface, where only pure black (0x0000) is ink. Grey: a 32-bit surface, the
// font anti-aliased, and each pixel's darkness (255 less its brightest
// channel, which is the coverage for black ink on white) quantised to the
// depth, v = (d x (2^N - 1) + 127) / 255: to nearest, so 0 stays background
// and 255 is full ink.
class DepthReading {
public:
  explicit DepthReading(int depth) : depth_(depth) {
    const unsigned top = static_cast<unsigned>(TopValue(depth));
    for (unsigned d = 0; d < 256; ++d) levels_[d] = static_cast<std::uint8_t>((d * top + 127) / 255);
  }
  [[nodiscard]] bool Grey() const { return depth_ != 1; }
  // Readies a bitmap and its canvas's font for the depth.
  void Ready(TBitmap& bitmap) const {
    bitmap.SetPixelFormat(Grey() ? TPixelFormat::pf32bit : TPixelFormat::pf16bit);
    bitmap.Canvas().Font.Quality = Grey() ? fqAntialiased : fqNonAntialiased;
  }
  [[nodiscard]] static std::uint8_t Value(std::uint16_t pixel) { return pixel == 0x0000 ? 1 : 0; }
  [[nodiscard]] std::uint8_t Value(std::uint32_t pixel) const {
    const unsigned brightest = std::max({pixel & 0xFFu, (pixel >> 8) & 0xFFu, (pixel >> 16) & 0xFFu});
    return levels_[255 - brightest];
  }
  [[nodiscard]] static constexpr std::uint16_t White(std::uint16_t) { return 0xFFFF; }
  [[nodiscard]] static constexpr std::uint32_t White(std::uint32_t) { return 0xFFFFFFFFu; }

private:
  int depth_ = 1;
  std::array<std::uint8_t, 256> levels_{};
};

// The 72 x 72 surface a capture draws on, with the font on its canvas.
class CaptureSurface {
public:
  CaptureSurface(const TFont& font, std::shared_ptr<FontFace> face, const std::optional<CodePage>& encoding, int depth)
      : reading_(depth) {
    surface_.SetWidth(SurfaceSize);
    surface_.SetHeight(SurfaceSize);
    TCanvas& canvas = surface_.Canvas();
    canvas.Font = font;
    canvas.Face = std::move(face);
    canvas.Encoding = encoding;
    reading_.Ready(surface_);
  }
  [[nodiscard]] TCanvas& Canvas() { return surface_.Canvas(); }

  // Readies the cell's rows: white once; after each glyph the cell is read and
  // set back to white, and what a glyph drew beyond the cell is never read.
  void Prepare(int cellWidth, int cellHeight) {
    width_ = cellWidth;
    height_ = cellHeight;
    // The surface is never resized, so its rows stay where ScanLine put them.
    for (int y = 0; y < cellHeight; ++y) {
      const auto i = static_cast<std::size_t>(y);
      if (reading_.Grey()) {
        wideRows_[i] = surface_.ScanLine32(y);
        std::memset(wideRows_[i], 0xFF, SurfaceSize * sizeof(std::uint32_t));
      } else {
        rows_[i] = surface_.ScanLine(y);
        std::memset(rows_[i], 0xFF, SurfaceSize * sizeof(std::uint16_t));
      }
    }
  }

  // The cell as ink, W x C bytes into `out`, and the cell white again. Whole
  // rows at a time: one pass over W x C pixels per glyph. The reset is a
  // second sweep of the row so the read loop stays free of stores into the
  // surface, which the compiler could not vectorise past.
  void ReadCell(std::uint8_t* out) {
    if (reading_.Grey())
      ReadCellOf(wideRows_, out);
    else
      ReadCellOf(rows_, out);
  }

  // The same for a glyph whose ink the measuring pass found in the box
  // [left, right) x [top, bottom) of the cell: only the box is read and set
  // back, into `out`, which holds background already, and the ink box of
  // what was read is returned. Outside the box the glyph drew nothing but the
  // brush, which is the white the cell is kept in.
  InkBox ReadBox(std::uint8_t* out, int left, int top, int right, int bottom) {
    return reading_.Grey() ? ReadBoxOf(wideRows_, out, left, top, right, bottom)
                           : ReadBoxOf(rows_, out, left, top, right, bottom);
  }

private:
  template <typename Pixel>
  void ReadCellOf(const std::array<Pixel*, SurfaceSize>& rows, std::uint8_t* out) {
    for (int y = 0; y < height_; ++y) {
      Pixel* row = rows[static_cast<std::size_t>(y)];
      for (int x = 0; x < width_; ++x) out[x] = reading_.Value(row[x]);
      std::fill_n(row, width_, DepthReading::White(Pixel{}));
      out += width_;
    }
  }

  template <typename Pixel>
  InkBox ReadBoxOf(const std::array<Pixel*, SurfaceSize>& rows, std::uint8_t* out, int left, int top, int right,
                   int bottom) {
    left = std::max(left, 0), top = std::max(top, 0);
    right = std::max(left, std::min(right, width_)), bottom = std::min(bottom, height_);
    int inkLeft = right, inkTop = -1, inkRight = -1, inkBottom = -1;
    for (int y = top; y < bottom; ++y) {
      Pixel* row = rows[static_cast<std::size_t>(y)];
      std::uint8_t* line = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
      for (int x = left; x < right; ++x) {
        const std::uint8_t value = reading_.Value(row[x]);
        if (value == 0) continue;
        line[x] = value;
        inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
        if (inkTop < 0) inkTop = y;
        inkBottom = y;
      }
      std::fill(row + left, row + right, DepthReading::White(Pixel{}));
    }
    if (inkRight < 0) return {};
    return {inkLeft, inkTop, inkRight - inkLeft + 1, inkBottom - inkTop + 1};
  }

  TBitmap surface_;
  DepthReading reading_;
  std::array<std::uint16_t*, SurfaceSize> rows_{};
  std::array<std::uint32_t*, SurfaceSize> wideRows_{};
  int width_ = 0;
  int height_ = 0;
};

CaptureOutcome Capture(const TFont& font, std::shared_ptr<FontFace> face, const std::optional<CodePage>& encoding,
                       CellRule rule, int depth = 1) {
  CaptureSurface surface(font, std::move(face), encoding, depth);
  TCanvas& canvas = surface.Canvas();
  const bool pcGraphics = (encoding ? *encoding : CodePage(font.Charset)).PcGraphics();
  char sample[1];

  // The cell is measured before the table is touched, so a font that cannot
  // be captured leaves the previous glyphs in place.
  std::array<int, GlyphCount> advances{};
  Placement at;
  CaptureOutcome outcome = MeasureCodes(font, canvas, rule, pcGraphics, advances, at);
  if (outcome.Status != CaptureStatus::Captured) return outcome;
  const int cellWidth = outcome.CellWidth;
  const int cellHeight = outcome.CellHeight;

  const std::size_t cellBytes = static_cast<std::size_t>(cellWidth) * static_cast<std::size_t>(cellHeight);
  GlyphMemory scratch(static_cast<std::uint8_t*>(AllocateGlyphMemory(cellBytes)));
  if (!scratch) {
    outcome.Status = CaptureStatus::ScratchOutOfMemory;
    return outcome;
  }
  surface.Prepare(cellWidth, cellHeight);

  ClearGlyphs();
  GlyphsMetrics.Known = true;
  GlyphsMetrics.Baseline = outcome.Baseline;
  GlyphsMetrics.InkShift = outcome.InkShift;

  int currentCode = 0;
  try {
    for (int code = 0; code < GlyphCount; ++code) {
      currentCode = code;
      canvas.TextOut(at.Left, at.Top, SampleText(code, pcGraphics, sample));
      surface.ReadCell(scratch.get());

      auto* block = static_cast<std::uint8_t*>(AllocateGlyphMemory(cellBytes));
      if (block == nullptr) {
        outcome.Status = CaptureStatus::GlyphOutOfMemory;
        outcome.FailedCode = code;
        return outcome;
      }
      std::memcpy(block, scratch.get(), cellBytes);
      GlyphsMetrics.Codes[code] = {advances[static_cast<std::size_t>(code)], InkBoxOf(block, cellWidth, cellHeight)};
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

// The set ascending and distinct, as the capture takes it.
std::vector<char32_t> Ordered(const std::vector<char32_t>& characters) {
  if (std::adjacent_find(characters.begin(), characters.end(), std::greater_equal<>()) == characters.end())
    return characters;
  std::vector<char32_t> ordered = characters;
  std::sort(ordered.begin(), ordered.end());
  ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
  return ordered;
}

[[nodiscard]] bool IsCharacter(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// A set of characters straight into `image`: measured, then each drawn,
// read into its place in the image's store and boxed.
CaptureOutcome CaptureSet(const TFont& font, std::shared_ptr<FontFace> face, CellRule rule,
                          const std::vector<char32_t>& requested, int depth, FontImage& image) {
  CaptureOutcome outcome;
  try {
    CaptureSurface surface(font, std::move(face), std::nullopt, depth);
    TCanvas& canvas = surface.Canvas();
    const std::vector<char32_t> set = Ordered(requested);
    std::vector<char32_t> present;
    present.reserve(set.size());
    try {
      for (const char32_t c : set) (IsCharacter(c) && canvas.HasCharacter(c) ? present : outcome.Missing).push_back(c);
    } catch (const EFontError& error) {
      outcome.Status = CaptureStatus::FontUnavailable;
      outcome.Detail = error.what();
      outcome.Missing.clear();
      return outcome;
    }
    if (present.empty()) {
      outcome.Status = CaptureStatus::NoCharacters;
      outcome.Face = canvas.DrawnFace();
      return outcome;
    }
    const auto count = static_cast<int>(std::min<std::size_t>(present.size(), INT_MAX));
    present.resize(static_cast<std::size_t>(count));

    std::vector<int> advances(present.size());
    std::vector<TextInk> inks(present.size());
    Placement at;
    const CaptureOutcome measured = MeasureCell(
        font, canvas, rule, count,
        [&](int i, TSize& extent, TextInk& ink) {
          const std::u32string_view text(&present[static_cast<std::size_t>(i)], 1);
          extent = canvas.TextExtentW(text);
          ink = canvas.InkBoundsW(text);
          inks[static_cast<std::size_t>(i)] = ink;
        },
        advances, at);
    std::vector<char32_t> missing = std::move(outcome.Missing);
    outcome = measured;
    outcome.Missing = std::move(missing);
    if (outcome.Status != CaptureStatus::Captured) return outcome;

    const std::size_t cellBytes =
        static_cast<std::size_t>(outcome.CellWidth) * static_cast<std::size_t>(outcome.CellHeight);
    std::vector<std::uint8_t> pixels;
    if (present.size() > SIZE_MAX / cellBytes || !SizePixelStore(pixels, present.size() * cellBytes)) {
      outcome.Status = CaptureStatus::GlyphOutOfMemory;
      return outcome;
    }
    std::vector<GlyphMetrics> metrics(present.size());
    surface.Prepare(outcome.CellWidth, outcome.CellHeight);
    std::size_t i = 0;
    try {
      for (; i < present.size(); ++i) {
        canvas.TextOutW(at.Left, at.Top, std::u32string_view(&present[i], 1));
        std::uint8_t* cell = pixels.data() + i * cellBytes;
        // Most of a cell is background, and a set may hold thousands of
        // glyphs: only where the glyph's ink lies is read.
        const TextInk& ink = inks[i];
        const InkBox box = ink.Empty() ? InkBox{}
                                       : surface.ReadBox(cell, outcome.InkShift + ink.Left, outcome.Baseline + ink.Top,
                                                         outcome.InkShift + ink.Right, outcome.Baseline + ink.Bottom);
        metrics[i] = {advances[i], box};
      }
    } catch (const EFontError& error) {
      outcome.Status = CaptureStatus::FontUnavailable;
      outcome.Detail = error.what();
      outcome.FailedCode = static_cast<int>(i);
      return outcome;
    }

    image = FontImage{};
    image.CellWidth = outcome.CellWidth;
    image.CellHeight = outcome.CellHeight;
    image.Codes = count;
    image.Pixels = std::move(pixels);
    image.Baseline = outcome.Baseline;
    image.Metrics = std::move(metrics);
    image.CodePoints = std::move(present);
    image.InkShift = outcome.InkShift;
    image.Depth = depth;
    return outcome;
  } catch (const std::bad_alloc&) {
    // The working memory: the lists, the rendered glyphs, the metrics.
    CaptureOutcome failed;
    failed.Status = CaptureStatus::ScratchOutOfMemory;
    failed.CellWidth = outcome.CellWidth;
    failed.CellHeight = outcome.CellHeight;
    return failed;
  }
}

// Where a cropped capture draws: each glyph with the corner of its ink box at
// the surface's own, so the surface need only be as large as the largest box.
// It stays white but for the glyph being read, and keeps one glyph at a time.
class InkSurface {
public:
  InkSurface(const TFont& font, std::shared_ptr<FontFace> face, int depth) : reading_(depth) {
    TCanvas& canvas = bitmap_.Canvas();
    canvas.Font = font;
    canvas.Face = std::move(face);
    canvas.KeepCharacterGlyphs = false;
    reading_.Ready(bitmap_);
  }
  [[nodiscard]] TCanvas& Canvas() { return bitmap_.Canvas(); }

  // Draws the character, whose ink lies at `ink` from its origin, appends the
  // pixels of the box its drawn ink fills to `store`, row after row, and
  // returns that box from the origin. False when the store cannot grow.
  bool Read(char32_t character, const TextInk& ink, std::vector<std::uint8_t>& store, TextInk& drawn) {
    const int width = ink.Right - ink.Left, height = ink.Bottom - ink.Top;
    if (width > bitmap_.Width()) bitmap_.SetWidth(width);
    if (height > bitmap_.Height()) bitmap_.SetHeight(height);
    TCanvas& canvas = bitmap_.Canvas();
    canvas.TextOutW(-ink.Left, -(canvas.Baseline() + ink.Top), std::u32string_view(&character, 1));
    // Rows are contiguous: the box is read from the first.
    if (reading_.Grey()) return ReadOf(bitmap_.ScanLine32(0), ink, store, drawn);
    return ReadOf(bitmap_.ScanLine(0), ink, store, drawn);
  }

private:
  template <typename Pixel>
  bool ReadOf(Pixel* const first, const TextInk& ink, std::vector<std::uint8_t>& store, TextInk& drawn) {
    const int width = ink.Right - ink.Left, height = ink.Bottom - ink.Top;
    const auto stride = static_cast<std::size_t>(bitmap_.Width());
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
      const Pixel* row = first + static_cast<std::size_t>(y) * stride;
      for (int x = 0; x < width; ++x) {
        if (reading_.Value(row[x]) == 0) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = y;
      }
    }
    drawn = {};
    if (right >= 0) {
      const auto boxWidth = static_cast<std::size_t>(right - left + 1);
      const std::size_t at = store.size();
      if (!GrowPixelStore(store, at + boxWidth * static_cast<std::size_t>(bottom - top + 1))) return false;
      std::uint8_t* out = store.data() + at;
      for (int y = top; y <= bottom; ++y) {
        const Pixel* row = first + static_cast<std::size_t>(y) * stride;
        for (int x = left; x <= right; ++x) *out++ = reading_.Value(row[x]);
      }
      drawn = {ink.Left + left, ink.Top + top, ink.Left + right + 1, ink.Top + bottom + 1};
    }
    for (int y = 0; y < height; ++y)
      std::fill_n(first + static_cast<std::size_t>(y) * stride, width, DepthReading::White(Pixel{}));
    return true;
  }

  TBitmap bitmap_;
  DepthReading reading_;
};

// A set of characters kept cropped: each drawn and read once, its ink box
// alone into the image's store; the cell is measured after, from the ink
// measured, as for whole cells.
CaptureOutcome CaptureCroppedSet(const TFont& font, std::shared_ptr<FontFace> face, CellRule rule,
                                 const std::vector<char32_t>& requested, int depth, int largest, FontImage& image) {
  largest = std::min(largest, MaxCroppedSide);
  CaptureOutcome outcome;
  try {
    InkSurface surface(font, std::move(face), depth);
    TCanvas& canvas = surface.Canvas();
    const std::vector<char32_t> set = Ordered(requested);
    std::vector<char32_t> present;
    present.reserve(set.size());
    std::vector<int> advances;
    std::vector<TextInk> measuredInks, inks;
    std::vector<std::size_t> starts{0};
    std::vector<std::uint8_t> pixels;
    std::size_t failed = 0;
    // Once a box is past the largest cell the cell is too, so nothing more
    // is drawn; the rest is measured still, for the cell the refusal names.
    bool drawing = true;
    try {
      for (const char32_t c : set) (IsCharacter(c) && canvas.HasCharacter(c) ? present : outcome.Missing).push_back(c);
      if (present.empty()) {
        outcome.Status = CaptureStatus::NoCharacters;
        outcome.Face = canvas.DrawnFace();
        return outcome;
      }
      present.resize(std::min<std::size_t>(present.size(), INT_MAX));
      advances.reserve(present.size());
      measuredInks.reserve(present.size());
      inks.reserve(present.size());
      starts.reserve(present.size() + 1);
      for (; failed < present.size(); ++failed) {
        const std::u32string_view text(&present[failed], 1);
        const TextInk ink = canvas.InkBoundsW(text);
        advances.push_back(canvas.TextExtentW(text).cx);
        measuredInks.push_back(ink);
        // A damaged face may give a box no surface should be made for.
        if (static_cast<long long>(ink.Right) - ink.Left > largest ||
            static_cast<long long>(ink.Bottom) - ink.Top > largest)
          drawing = false;
        if (!drawing) continue;
        TextInk drawn;
        if (!ink.Empty() && !surface.Read(present[failed], ink, pixels, drawn)) {
          outcome.Status = CaptureStatus::GlyphOutOfMemory;
          return outcome;
        }
        inks.push_back(drawn);
        starts.push_back(pixels.size());
      }
    } catch (const EFontError& error) {
      outcome.Status = CaptureStatus::FontUnavailable;
      outcome.Detail = error.what();
      outcome.FailedCode = present.empty() ? -1 : static_cast<int>(failed);
      outcome.Missing.clear();
      return outcome;
    }

    // The cell as a capture of whole cells makes it, from the ink measured;
    // at a depth of grey, the faintest of it may read as background.
    const auto count = static_cast<int>(present.size());
    Placement at;
    const CaptureOutcome measured = MeasureCell(
        font, canvas, rule, count,
        [&](int i, TSize& extent, TextInk& ink) {
          extent.cx = advances[static_cast<std::size_t>(i)];
          ink = measuredInks[static_cast<std::size_t>(i)];
        },
        advances, at, largest);
    std::vector<char32_t> missing = std::move(outcome.Missing);
    outcome = measured;
    outcome.Missing = std::move(missing);
    // A box past the largest cell makes the cell larger still.
    if (!drawing && outcome.Status == CaptureStatus::Captured) outcome.Status = CaptureStatus::CellTooWide;
    if (outcome.Status != CaptureStatus::Captured) return outcome;

    std::vector<GlyphMetrics> metrics(present.size());
    for (std::size_t i = 0; i < present.size(); ++i) {
      const TextInk& ink = inks[i];
      metrics[i] = {advances[i], ink.Empty() ? InkBox{}
                                             : InkBox{outcome.InkShift + ink.Left, outcome.Baseline + ink.Top,
                                                      ink.Right - ink.Left, ink.Bottom - ink.Top}};
    }
    image = FontImage{};
    image.CellWidth = outcome.CellWidth;
    image.CellHeight = outcome.CellHeight;
    image.Codes = count;
    image.Pixels = std::move(pixels);
    image.InkStarts = std::move(starts);
    image.Baseline = outcome.Baseline;
    image.Metrics = std::move(metrics);
    image.CodePoints = std::move(present);
    image.InkShift = outcome.InkShift;
    image.Depth = depth;
    return outcome;
  } catch (const std::bad_alloc&) {
    CaptureOutcome failed;
    failed.Status = CaptureStatus::ScratchOutOfMemory;
    return failed;
  }
}

std::shared_ptr<FontFace> OpenFaceBytes(std::span<const std::uint8_t> faceFile, CaptureOutcome& outcome) {
  try {
    return FontFace::FromBytes(faceFile);
  } catch (const EFontError& error) {
    outcome.Status = CaptureStatus::FontUnavailable;
    outcome.Detail = error.what();
    return nullptr;
  }
}

FaceCharacters ListCharacters(const TFont& font, std::shared_ptr<FontFace> face) {
  FaceCharacters listing;
  try {
    TBitmap surface;
    TCanvas& canvas = surface.Canvas();
    canvas.Font = font;
    canvas.Face = std::move(face);
    listing.Characters = canvas.MappedCharacters();
    listing.Face = canvas.DrawnFace();
  } catch (const EFontError& error) {
    listing = FaceCharacters{};
    listing.Status = CaptureStatus::FontUnavailable;
    listing.Detail = error.what();
  } catch (const std::bad_alloc&) {
    listing = FaceCharacters{};
    listing.Status = CaptureStatus::ScratchOutOfMemory;
  }
  return listing;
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

namespace {

CaptureOutcome CaptureAsideIn(const TFont& font, std::shared_ptr<FontFace> face, const std::optional<CodePage>& encoding,
                              CellRule rule, int depth, FontImage& image) {
  const TableSetAside aside;
  const CaptureOutcome outcome = Capture(font, std::move(face), encoding, rule, depth);
  if (outcome.Status == CaptureStatus::Captured) {
    image = SnapshotGlyphs();
    image.Depth = depth;
  }
  return outcome;
}

CaptureOutcome CaptureRequested(const TFont& font, std::shared_ptr<FontFace> face, const CaptureRequest& request,
                                FontImage& image) {
  if (!IsPixelDepth(request.Depth)) {
    CaptureOutcome refused;
    refused.Status = CaptureStatus::BadDepth;
    return refused;
  }
  if (request.Characters && request.Cropped)
    return CaptureCroppedSet(font, std::move(face), request.Rule, *request.Characters, request.Depth,
                             request.LargestCell, image);
  if (request.Characters)
    return CaptureSet(font, std::move(face), request.Rule, *request.Characters, request.Depth, image);
  return CaptureAsideIn(font, std::move(face), request.Encoding, request.Rule, request.Depth, image);
}

}  // namespace

CaptureOutcome CaptureAside(const TFont& font, const std::optional<CodePage>& encoding, CellRule rule,
                            FontImage& image) {
  return CaptureAsideIn(font, nullptr, encoding, rule, 1, image);
}

CaptureOutcome CaptureImage(const TFont& font, const CaptureRequest& request, FontImage& image) {
  return CaptureRequested(font, nullptr, request, image);
}

CaptureOutcome CaptureImage(const TFont& font, std::span<const std::uint8_t> faceFile, const CaptureRequest& request,
                            FontImage& image) {
  CaptureOutcome outcome;
  std::shared_ptr<FontFace> face = OpenFaceBytes(faceFile, outcome);
  if (!face) return outcome;
  return CaptureRequested(font, std::move(face), request, image);
}

FaceCharacters ListFaceCharacters(const TFont& font) { return ListCharacters(font, nullptr); }

FaceCharacters ListFaceCharacters(const TFont& font, std::span<const std::uint8_t> faceFile) {
  CaptureOutcome outcome;
  std::shared_ptr<FontFace> face = OpenFaceBytes(faceFile, outcome);
  if (!face) {
    FaceCharacters listing;
    listing.Status = outcome.Status;
    listing.Detail = outcome.Detail;
    return listing;
  }
  return ListCharacters(font, std::move(face));
}

CaptureOutcome MeasureCaptureCell(const TFont& font) {
  TBitmap surface;
  surface.SetWidth(SurfaceSize);
  surface.SetHeight(SurfaceSize);
  TCanvas& canvas = surface.Canvas();
  canvas.Font = font;
  std::array<int, GlyphCount> advances{};
  Placement at;
  return MeasureCodes(font, canvas, CellRule::AtLeastEm, CodePage(font.Charset).PcGraphics(), advances, at);
}

CaptureOutcome CaptureGlyphs(const TFont& font, std::span<const std::uint8_t> faceFile, CellRule rule) {
  CaptureOutcome outcome;
  std::shared_ptr<FontFace> face = OpenFaceBytes(faceFile, outcome);
  if (!face) return outcome;
  return Capture(font, std::move(face), std::nullopt, rule);
}
