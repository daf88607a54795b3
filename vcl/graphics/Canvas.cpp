// SPDX-License-Identifier: MIT
#include "Canvas.h"

#include "BitmapPixels.h"
#include "FontRenderer.h"

#include <algorithm>
#include <climits>
#include <cstring>

TCanvas::TCanvas(BitmapPixels& pixels) : pixels_(pixels) {}

// Defined where FontRenderer is a complete type, as destroying renderer_ requires.
TCanvas::~TCanvas() = default;

FontRenderer& TCanvas::Renderer() {
  if (!renderer_) renderer_ = std::make_unique<FontRenderer>();
  // An explicit Encoding overrides the charset's code page, which is then neither looked up nor
  // refreshed. Otherwise the page is looked up once and kept until Font.Charset differs from the
  // charset it was made for. That charset is recorded after the lookup, so a lookup that throws is
  // tried again next time.
  if (!Encoding && (!charsetPage_ || charsetPageOf_ != Font.Charset)) {
    charsetPage_ = CodePage(Font.Charset);
    charsetPageOf_ = Font.Charset;
  }
  renderer_->Use(Font, Face, Encoding ? *Encoding : *charsetPage_);
  return *renderer_;
}

// The way in for calls that work on characters rather than bytes, so no code page is passed. It
// shares one renderer with Renderer(), and each call hands over the font settings again because
// either path may have been used last.
FontRenderer& TCanvas::CharacterRenderer() {
  if (!renderer_) renderer_ = std::make_unique<FontRenderer>();
  renderer_->Use(Font, Face);
  renderer_->KeepCharacters(KeepCharacterGlyphs);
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

// 32-bit pixels have no byte shortcut: white from Pixels32::Of is 0x00FFFFFF, whose bytes are not
// all equal.
void FillPixels(std::uint32_t* first, std::uint32_t* last, std::uint32_t pixel) { std::fill(first, last, pixel); }

// The two formats a bitmap keeps: a colour as a pixel, its rows, and ink of
// some coverage laid over a pixel. 255 - a of the pixel and a of the ink,
// rounded, so black ink over white leaves exactly 255 - a on each channel.
struct Pixels16 {
  using Pixel = std::uint16_t;
  static Pixel Of(TColor color) { return ColorTo565(color); }
  static Pixel* Row(BitmapPixels& pixels, int row) { return pixels.Row(row); }
  // Each channel is taken out of its 5, 6 or 5 bits, mixed at that depth and put back. A mix never
  // exceeds the larger of its two inputs, so no channel spills into its neighbour.
  static Pixel Blend(Pixel under, Pixel ink, unsigned a) {
    const unsigned r = Mix(under >> 11, ink >> 11, a), g = Mix((under >> 5) & 63, (ink >> 5) & 63, a),
                   b = Mix(under & 31, ink & 31, a);
    return static_cast<Pixel>((r << 11) | (g << 5) | b);
  }
  // Adding 127 before dividing rounds to the nearest level: 31 under ink 0 at coverage 128 is (31
  // * 127 + 127) / 255 = 15. The coverage must be within 0..255, or 255 - a wraps round.
  static unsigned Mix(unsigned under, unsigned ink, unsigned a) { return (under * (255 - a) + ink * a + 127) / 255; }
};

struct Pixels32 {
  using Pixel = std::uint32_t;
  // Drops the top byte, so that black ink compares equal to 0 in Blend.
  static Pixel Of(TColor color) { return static_cast<Pixel>(color) & 0xFFFFFFu; }
  static Pixel* Row(BitmapPixels& pixels, int row) { return pixels.Row32(row); }
  // The top byte of the pixel underneath is ignored, because new bitmaps hold white as 0xFFFFFFFF
  // while a white fill writes 0x00FFFFFF. The shortcut agrees with the loop: coverage 55 gives 200
  // on each channel, or 0xC8C8C8, either way.
  static Pixel Blend(Pixel under, Pixel ink, unsigned a) {
    // Black ink over white, as a capture draws, is 255 - a on each channel.
    if ((under & 0xFFFFFFu) == 0xFFFFFFu && ink == 0) return (255u - a) * 0x010101u;
    Pixel out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const unsigned u = (under >> shift) & 0xFF, i = (ink >> shift) & 0xFF;
      out |= static_cast<Pixel>((u * (255 - a) + i * a + 127) / 255) << shift;
    }
    return out;
  }
};

// Rows are contiguous, so one checked row gives the rest.
template <typename Format>
typename Format::Pixel* FirstRow(BitmapPixels& pixels, const Span& rows) {
  // Callers must have rejected an empty span first, since the row functions throw for a row
  // outside the bitmap, and Format must match the bitmap's own format for the same reason.
  return Format::Row(pixels, static_cast<int>(rows.Begin));
}

template <typename Format>
void FillRect(BitmapPixels& pixels, long long left, long long top, long long width, long long height,
              typename Format::Pixel pixel) {
  const Span columns = Clip(left, width, pixels.Width()), rows = Clip(top, height, pixels.Height());
  if (columns.Empty() || rows.Empty()) return;
  typename Format::Pixel* row = FirstRow<Format>(pixels, rows);
  for (long long y = rows.Begin; y < rows.End; ++y, row += pixels.Width())
    FillPixels(row + columns.Begin, row + columns.End, pixel);
}

// Solid ink fills its runs; anti-aliased ink lays each run pixel's coverage
// over what is there.
template <typename Format>
void DrawInk(BitmapPixels& pixels, const RenderedGlyph& glyph, long long left, long long top,
             typename Format::Pixel pixel) {
  const InkBits& ink = glyph.Ink;
  if (ink.Empty()) return;
  // left and top place the glyph's own column 0 and row 0; the ink box lies at an offset inside
  // it, so only the box is clipped and walked.
  const Span columns = Clip(left + ink.Left, ink.Right - ink.Left, pixels.Width());
  const Span rows = Clip(top + ink.Top, ink.Bottom - ink.Top, pixels.Height());
  if (columns.Empty() || rows.Empty()) return;
  typename Format::Pixel* row = FirstRow<Format>(pixels, rows);
  for (long long y = rows.Begin; y < rows.End; ++y, row += pixels.Width()) {
    // Back to the glyph's own row number, which both the runs and the coverage are indexed by.
    const int r = static_cast<int>(y - top);
    ForEachRun(ink, r, [&](int begin, int end) {
      const long long x0 = std::max(left + begin, columns.Begin), x1 = std::min(left + end, columns.End);
      if (x0 >= x1) return;
      // No coverage means the glyph is solid, and whole runs are filled at once.
      if (glyph.Coverage.empty()) {
        FillPixels(row + x0, row + x1, pixel);
        return;
      }
      // Shifted back by left so that the bitmap's column x can index it directly: with left 100, x
      // 103 reads column 3 of glyph row r.
      const std::uint8_t* coverage =
          glyph.Coverage.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(ink.Width) - left;
      for (long long x = x0; x < x1; ++x) row[x] = Format::Blend(row[x], pixel, coverage[x]);
    });
  }
}

// The glyphs of a text in order: bytes through the code page, characters as they are.
const RenderedGlyph& GlyphOf(FontRenderer& renderer, char byte) {
  return renderer.Glyph(static_cast<std::uint8_t>(byte));
}
// The overloads let the templates below serve both kinds of text, with the character type alone
// choosing the lookup.
const RenderedGlyph& GlyphOf(FontRenderer& renderer, char32_t character) { return renderer.CharacterGlyph(character); }

template <typename Char>
TSize Extent(FontRenderer& renderer, std::basic_string_view<Char> text) {
  // Summed in 64 bits and clamped at the end, so a very long text gives INT_MAX rather than a
  // wrapped width.
  long long width = 0;
  for (const Char c : text) width += GlyphOf(renderer, c).Advance;
  return {static_cast<int>(std::clamp<long long>(width, INT_MIN, INT_MAX)), renderer.LineHeight()};
}

int Clamped(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

// The strokes are full ink, anti-aliased or not.
template <typename Format, typename Char>
void DrawTextIn(BitmapPixels& pixels, FontRenderer& renderer, const TFont& font, TColor brush, int x, int y,
                std::basic_string_view<Char> text) {
  const TSize extent = Extent(renderer, text);
  // The background goes down before any glyph, as filling it per glyph would wipe ink that a
  // neighbour had pushed past its own advance. Ink outside the measured box is still drawn, but
  // over whatever was there.
  FillRect<Format>(pixels, x, y, extent.cx, extent.cy, Format::Of(brush));
  const typename Format::Pixel ink = Format::Of(font.Color);
  // Measuring has already asked for these glyphs; this second pass repeats the same advances, so
  // the pen ends where the background does unless the width was clamped.
  long long pen = x;
  for (const Char c : text) {
    const RenderedGlyph& glyph = GlyphOf(renderer, c);
    DrawInk<Format>(pixels, glyph, pen + glyph.Left, static_cast<long long>(y) + renderer.Ascent() - glyph.Top, ink);
    pen += glyph.Advance;
  }
  if (font.Style.Contains(fsUnderline))
    FillRect<Format>(pixels, x, static_cast<long long>(y) + renderer.Underline().Top, extent.cx,
                     renderer.Underline().Thickness, ink);
  if (font.Style.Contains(fsStrikeOut))
    FillRect<Format>(pixels, x, static_cast<long long>(y) + renderer.StrikeOut().Top, extent.cx,
                     renderer.StrikeOut().Thickness, ink);
}

template <typename Char>
void DrawText(BitmapPixels& pixels, FontRenderer& renderer, const TFont& font, TColor brush, int x, int y,
              std::basic_string_view<Char> text) {
  // The format is settled once per text, and it must follow Wide(), because Row and Row32 each
  // throw on a bitmap of the other format.
  if (pixels.Wide())
    DrawTextIn<Pixels32>(pixels, renderer, font, brush, x, y, text);
  else
    DrawTextIn<Pixels16>(pixels, renderer, font, brush, x, y, text);
}

template <typename Char>
TextInk InkOf(FontRenderer& renderer, const TFont& font, std::basic_string_view<Char> text) {
  // The box starts inside out, so the first add sets all four sides, and a text that adds nothing
  // is still inside out at the end and returns an empty TextInk. Coordinates are relative to the
  // pen's start and the baseline, with y growing downwards.
  long long left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN, pen = 0;
  const auto add = [&](long long l, long long t, long long r, long long b) {
    left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
  };
  for (const Char c : text) {
    const RenderedGlyph& glyph = GlyphOf(renderer, c);
    const InkBits& ink = glyph.Ink;
    if (!ink.Empty()) {
      // Top counts upwards, hence the sign: a Top of 9 puts the glyph's first row at -9.
      const long long x = pen + glyph.Left, y = -static_cast<long long>(glyph.Top);
      add(x + ink.Left, y + ink.Top, x + ink.Right, y + ink.Bottom);
    }
    pen += glyph.Advance;
  }
  // The strokes run under the whole advance, from the origin.
  const auto stroke = [&](const TextStroke& s) {
    // Strokes are measured from the top of the line, so the ascent is taken off to reach the
    // baseline: Top 14 with ascent 12 becomes 2.
    const long long y = static_cast<long long>(s.Top) - renderer.Ascent();
    if (pen > 0) add(0, y, pen, y + s.Thickness);
  };
  if (font.Style.Contains(fsUnderline)) stroke(renderer.Underline());
  if (font.Style.Contains(fsStrikeOut)) stroke(renderer.StrikeOut());
  if (left >= right || top >= bottom) return {};
  return {Clamped(left), Clamped(top), Clamped(right), Clamped(bottom)};
}

template <typename Char>
int InkExtentOf(FontRenderer& renderer, const TFont& font, std::basic_string_view<Char> text) {
  // Starting from 0 means that ink lying wholly left of the origin, or no ink at all, gives 0. Ink
  // may pass the advance: after a pen of 8, a glyph with Left 1 and Ink.Right 9 reaches 18.
  // Trailing blanks count only when a stroke runs beneath them.
  long long right = 0, pen = 0;
  for (const Char c : text) {
    const RenderedGlyph& glyph = GlyphOf(renderer, c);
    if (!glyph.Ink.Empty()) right = std::max(right, pen + glyph.Left + glyph.Ink.Right);
    pen += glyph.Advance;
  }
  // The strokes run under the whole advance.
  if (font.Style.Contains(fsUnderline) || font.Style.Contains(fsStrikeOut)) right = std::max(right, pen);
  return static_cast<int>(std::clamp<long long>(right, 0, INT_MAX));
}

}  // namespace

void TCanvas::TextOut(int x, int y, std::string_view bytes) { DrawText(pixels_, Renderer(), Font, Brush.Color, x, y, bytes); }

TSize TCanvas::TextExtent(std::string_view bytes) { return Extent(Renderer(), bytes); }

int TCanvas::InkExtent(std::string_view bytes) { return InkExtentOf(Renderer(), Font, bytes); }

TextInk TCanvas::InkBounds(std::string_view bytes) { return InkOf(Renderer(), Font, bytes); }

void TCanvas::TextOutW(int x, int y, std::u32string_view text) {
  DrawText(pixels_, CharacterRenderer(), Font, Brush.Color, x, y, text);
}

TSize TCanvas::TextExtentW(std::u32string_view text) { return Extent(CharacterRenderer(), text); }

int TCanvas::InkExtentW(std::u32string_view text) { return InkExtentOf(CharacterRenderer(), Font, text); }

TextInk TCanvas::InkBoundsW(std::u32string_view text) { return InkOf(CharacterRenderer(), Font, text); }

bool TCanvas::HasCharacter(char32_t character) { return CharacterRenderer().HasCharacter(character); }

std::vector<char32_t> TCanvas::MappedCharacters() { return CharacterRenderer().Characters(); }

// Rows from the top of the line down to the baseline. Going through CharacterRenderer() applies
// the current Font first, so the answer fits the next character drawn.
int TCanvas::Baseline() { return CharacterRenderer().Ascent(); }

// Resolves the current Font and Face before answering, so this can be asked before any text has
// been drawn.
const ResolvedFace& TCanvas::DrawnFace() { return CharacterRenderer().Face(); }
