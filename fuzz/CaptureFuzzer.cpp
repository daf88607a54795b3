// SPDX-License-Identifier: MIT
// Arbitrary bytes as a font file, captured at a size, style and charset that
// three leading bytes choose (the size as an em or, with bit 4 of the style
// byte, as a cell height; bit 5 asks for the tight cell; bits 6 and 7 the
// depth, 1, 2, 4 or 8 bits a pixel). Every run must end in one of the
// capture's outcomes, with the table as that outcome promises; a captured
// table must encode to 32 x W x C bytes that read back to the same pixels,
// and its metrics must fit the cell and box the stored ink. A grey capture,
// into an image beside the table, must leave the table alone, hold levels up
// to the depth's top value, box exactly its pixels above 0, and come back
// from its rows file level for level.
#include "Capture.h"
#include "ContainerCheck.h"
#include "CodePage.h"
#include "FontFile.h"
#include "FontImage.h"
#include "Glyphs.h"
#include "Layout.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr int MarkerSide = 8;

// A table that no capture makes, so a refusal can be seen to leave it alone.
void FillMarkerTable() {
  for (int code = 0; code < GlyphCount; ++code) {
    auto* block = static_cast<std::uint8_t*>(AllocateGlyphMemory(MarkerSide * MarkerSide));
    Check(block != nullptr);
    for (int i = 0; i < MarkerSide * MarkerSide; ++i) block[i] = static_cast<std::uint8_t>((code + i) % 3);
    Glyphs[code] = {MarkerSide, MarkerSide, block};
  }
}

bool MarkerTableIntact() {
  for (int code = 0; code < GlyphCount; ++code) {
    const TGlyphEntry& entry = Glyphs[code];
    if (entry.Width != MarkerSide || entry.Height != MarkerSide || entry.Data == nullptr) return false;
    for (int i = 0; i < MarkerSide * MarkerSide; ++i)
      if (entry.Data[i] != (code + i) % 3) return false;
  }
  return true;
}

bool Stored(const TGlyphEntry& entry, int width, int height) {
  if (entry.Width != width || entry.Height != height || entry.Data == nullptr) return false;
  for (int i = 0; i < width * height; ++i)
    if (entry.Data[i] > 1) return false;
  return true;
}

bool Empty(const TGlyphEntry& entry) { return entry.Width == 0 && entry.Height == 0 && entry.Data == nullptr; }

void CheckCapturedTable(const CaptureOutcome& outcome) {
  const int w = outcome.CellWidth, c = outcome.CellHeight;
  Check(w > 0 && c > 0 && w % 8 == 0 && c % 8 == 0 && w <= SurfaceSize && c <= SurfaceSize);
  for (const TGlyphEntry& entry : Glyphs) Check(Stored(entry, w, c));

  const std::vector<std::uint8_t> file = EncodeFontFile(SnapshotGlyphs());
  Check(file.size() == 32u * static_cast<unsigned>(w) * static_cast<unsigned>(c));
  FontImage image;
  Check(DecodeFontFile(file.data(), file.size(), w, c, image).Status == ReadStatus::Read);
  for (int code = 0; code < GlyphCount; ++code)
    Check(std::memcmp(image.Glyph(code), Glyphs[code].Data, static_cast<std::size_t>(w) * c) == 0);

  // Either rule makes the cell at least as wide as every advance.
  Check(GlyphsMetrics.Known);
  for (int code = 0; code < GlyphCount; ++code) {
    const GlyphMetrics& metrics = GlyphsMetrics.Codes[code];
    Check(metrics.Advance <= w);
    Check(metrics.Ink == InkBoxOf(Glyphs[code].Data, w, c));
  }

  // The arbitrary face's glyphs and metrics through every container and back.
  FaceDescription face = DescribeFace(outcome.Face, 8, CodePage(), "fuzz");
  std::string error;
  if (!CheckContainersRoundTrip(SnapshotGlyphs(), face, 0x20, 0x7E, error)) {
    std::fprintf(stderr, "container round trip: %s\n", error.c_str());
    std::abort();
  }
}

void CheckGreyImage(const CaptureOutcome& outcome, const FontImage& image, int depth) {
  const int w = outcome.CellWidth, c = outcome.CellHeight;
  Check(image.Depth == depth && image.Codes == GlyphCount && image.CellWidth == w && image.CellHeight == c);
  Check(w > 0 && c > 0 && w % 8 == 0 && c % 8 == 0 && w <= SurfaceSize && c <= SurfaceSize);
  Check(image.Pixels.size() == static_cast<std::size_t>(GlyphCount) * w * c);
  const int top = TopValue(depth);
  for (const std::uint8_t pixel : image.Pixels) Check(pixel <= top);
  Check(image.Metrics.size() == static_cast<std::size_t>(GlyphCount));
  for (int code = 0; code < GlyphCount; ++code) {
    Check(image.Metrics[static_cast<std::size_t>(code)].Advance <= w);
    Check(image.Metrics[static_cast<std::size_t>(code)].Ink == InkBoxOf(image.Glyph(code), w, c));
  }

  const std::vector<std::uint8_t> file = EncodeFontFile(image, FontLayout::Rows);
  Check(file.size() == FontFileSize(w, c, depth));
  FontImage back;
  Check(DecodeFontFile(file.data(), file.size(), w, c, back, FontLayout::Rows, depth).Status == ReadStatus::Read);
  Check(back.Depth == depth && back.Pixels == image.Pixels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  TFont font;
  font.Name = "Tarnby fuzz face";  // never looked up: the face is the bytes
  font.SetSize(6 + data[0] % 43);
  if ((data[1] & 0x10) != 0) font.Height = -font.Height;
  const TFontStyle styles[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
  for (unsigned bit = 0; bit < 4; ++bit)
    if ((data[1] >> bit) & 1u) font.Style.Include(styles[bit]);
  const std::span<const CharsetInfo> charsets = KnownCharsets();
  font.Charset = charsets[data[2] % charsets.size()].Charset;

  const CellRule rule = (data[1] & 0x20) != 0 ? CellRule::Tight : CellRule::AtLeastEm;
  const int depth = PixelDepths[data[1] >> 6];

  FillMarkerTable();
  if (depth != 1) {
    CaptureRequest request;
    request.Rule = rule;
    request.Depth = depth;
    FontImage image;
    const CaptureOutcome outcome = CaptureImage(font, std::span(data + 3, size - 3), request, image);
    Check(MarkerTableIntact());
    switch (outcome.Status) {
      case CaptureStatus::Captured: CheckGreyImage(outcome, image, depth); break;
      case CaptureStatus::CellTooTall: Check(outcome.CellHeight > SurfaceSize); break;
      case CaptureStatus::CellTooWide: Check(outcome.CellHeight <= SurfaceSize && outcome.CellWidth > SurfaceSize); break;
      case CaptureStatus::FontUnavailable: Check(!outcome.Detail.empty()); break;
      default: std::abort();  // nothing here makes an allocation fail, and the depth is valid
    }
    if (outcome.Status != CaptureStatus::Captured) Check(image.Pixels.empty());
    ClearGlyphs();
    return 0;
  }
  const CaptureOutcome outcome = CaptureGlyphs(font, std::span(data + 3, size - 3), rule);
  switch (outcome.Status) {
    case CaptureStatus::Captured:
      Check(outcome.FailedCode == -1);
      CheckCapturedTable(outcome);
      break;
    case CaptureStatus::CellTooTall:
      Check(outcome.CellHeight > SurfaceSize && MarkerTableIntact());
      break;
    case CaptureStatus::CellTooWide:
      Check(outcome.CellHeight <= SurfaceSize && outcome.CellWidth > SurfaceSize && MarkerTableIntact());
      break;
    case CaptureStatus::FontUnavailable:
      Check(!outcome.Detail.empty());
      if (outcome.FailedCode < 0) {
        Check(MarkerTableIntact());
      } else {
        for (int code = 0; code < GlyphCount; ++code)
          Check(code < outcome.FailedCode ? Stored(Glyphs[code], outcome.CellWidth, outcome.CellHeight)
                                          : Empty(Glyphs[code]));
      }
      break;
    case CaptureStatus::ScratchOutOfMemory:
    case CaptureStatus::GlyphOutOfMemory:
    default:
      std::abort();  // nothing here makes an allocation fail
  }
  ClearGlyphs();
  return 0;
}
