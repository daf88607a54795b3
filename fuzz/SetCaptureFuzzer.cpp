// SPDX-License-Identifier: MIT
// Arbitrary bytes as a font file, captured as a set of characters that the
// input names, or every character the face maps, in whole cells or cropped to
// the ink. Byte 0 chooses the size, byte 1 the style (bits 0-3 bold, italic,
// underline, strike-out; bit 4 the size as a cell height; bit 5 the tight
// cell; bit 6 cropped; bit 7 every character the face maps), byte 2 how many
// characters follow as 3 bytes each, big-endian; the rest is the font file.
// A capture must keep the characters of the set that the face has, ascending,
// and list the others as missing; each glyph's box must hold exactly its ink;
// a cropped capture must be the whole cells' capture cropped; and the image
// must come back from every container writer through our strict readers.
#include "Capture.h"
#include "CodePage.h"
#include "ContainerCheck.h"
#include "FontContainer.h"
#include "FontImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace {

void Check(bool condition, int line) {
  if (condition) return;
  std::fprintf(stderr, "SetCaptureFuzzer.cpp:%d: check failed\n", line);
  std::abort();
}

// Names the line of the check that failed, for the reproducer's log.
#define CHECK(condition) Check((condition), __LINE__)

// A face of many characters, mutated, would make one input as slow as
// thousands; the first few hundred exercise the same paths.
constexpr std::size_t MostCharacters = 256;

// Whether the box is the glyph's ink and nothing less: each edge row and
// column holds ink, and every pixel is 0 or 1.
bool TightBox(const FontImage& image, int glyph) {
  const InkBox& ink = image.Metrics[static_cast<std::size_t>(glyph)].Ink;
  if (ink.Empty()) return true;
  const InkRows rows = image.GlyphInk(glyph);
  bool top = false, bottom = false, left = false, right = false;
  for (int y = 0; y < ink.Height; ++y)
    for (int x = 0; x < ink.Width; ++x) {
      const std::uint8_t pixel = rows.Row(y)[x];
      if (pixel > 1) return false;
      if (pixel == 0) continue;
      top = top || y == 0;
      bottom = bottom || y == ink.Height - 1;
      left = left || x == 0;
      right = right || x == ink.Width - 1;
    }
  return top && bottom && left && right;
}

void CheckImage(const CaptureOutcome& outcome, const FontImage& image, const std::vector<char32_t>& asked,
                bool cropped) {
  const int side = cropped ? MaxCroppedSide : SurfaceSize;
  CHECK(image.CellWidth == outcome.CellWidth && image.CellHeight == outcome.CellHeight);
  CHECK(image.CellWidth > 0 && image.CellHeight > 0 && image.CellWidth % 8 == 0 && image.CellHeight % 8 == 0);
  CHECK(image.CellWidth <= side && image.CellHeight <= side);
  CHECK(image.Cropped() == cropped && image.PixelsMatch() && image.Depth == 1);
  CHECK(image.Baseline == outcome.Baseline && image.InkShift == outcome.InkShift);

  // What was kept and what is missing are the set, each ascending.
  CHECK(!image.CodePoints.empty() && image.Codes == static_cast<int>(image.CodePoints.size()));
  CHECK(std::ranges::is_sorted(image.CodePoints));
  CHECK(std::ranges::adjacent_find(image.CodePoints) == image.CodePoints.end());
  CHECK(std::ranges::is_sorted(outcome.Missing));
  std::vector<char32_t> both;
  std::ranges::merge(image.CodePoints, outcome.Missing, std::back_inserter(both));
  CHECK(both == asked);

  CHECK(image.Metrics.size() == image.CodePoints.size());
  for (int glyph = 0; glyph < image.Codes; ++glyph) {
    const GlyphMetrics& metrics = image.Metrics[static_cast<std::size_t>(glyph)];
    CHECK(metrics.Advance <= image.CellWidth);  // a damaged face may give one below 0
    if (cropped)
      CHECK(TightBox(image, glyph));
    else
      CHECK(metrics.Ink == InkBoxOf(image.Glyph(glyph), image.CellWidth, image.CellHeight));
  }

  // A GFX span of at most a few hundred characters, from the set's first.
  const int first = static_cast<int>(image.CodePoints.front());
  int last = first;
  for (const char32_t c : image.CodePoints)
    if (c <= static_cast<char32_t>(first) + 300) last = static_cast<int>(c);
  const FaceDescription face = DescribeFace(outcome.Face, 8, CodePage(), "fuzz");
  std::string error;
  if (!CheckContainersRoundTrip(image, face, first, last, error)) {
    std::fprintf(stderr, "container round trip: %s\n", error.c_str());
    std::abort();
  }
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
  CaptureRequest request;
  request.Rule = (data[1] & 0x20) != 0 ? CellRule::Tight : CellRule::AtLeastEm;
  request.Cropped = (data[1] & 0x40) != 0;
  const bool all = (data[1] & 0x80) != 0;

  std::size_t at = 3;
  std::vector<char32_t> asked;
  for (int i = 0; i < data[2] && at + 3 <= size; ++i, at += 3)
    asked.push_back(static_cast<char32_t>((data[at] << 16 | data[at + 1] << 8 | data[at + 2]) % 0x110000));
  const std::span<const std::uint8_t> faceFile(data + at, size - at);

  if (all) {
    FaceCharacters listed = ListFaceCharacters(font, faceFile);
    if (listed.Status != CaptureStatus::Captured) {
      CHECK(listed.Status == CaptureStatus::FontUnavailable && !listed.Detail.empty());
      return 0;
    }
    CHECK(std::ranges::is_sorted(listed.Characters));
    if (listed.Characters.empty()) return 0;
    if (listed.Characters.size() > MostCharacters) listed.Characters.resize(MostCharacters);
    asked = std::move(listed.Characters);
  }
  if (asked.empty()) return 0;
  request.Characters = asked;
  std::ranges::sort(asked);
  asked.erase(std::unique(asked.begin(), asked.end()), asked.end());

  FontImage image;
  const CaptureOutcome outcome = CaptureImage(font, faceFile, request, image);
  switch (outcome.Status) {
    case CaptureStatus::Captured:
      CheckImage(outcome, image, asked, request.Cropped);
      if (request.Cropped) {
        // The same capture in whole cells, where those fit, cropped afterwards.
        CaptureRequest cells = request;
        cells.Cropped = false;
        FontImage whole;
        const CaptureOutcome wholeOutcome = CaptureImage(font, faceFile, cells, whole);
        if (wholeOutcome.Status == CaptureStatus::Captured)
          CHECK(CroppedImage(whole) == image);
        else
          CHECK(wholeOutcome.Status == CaptureStatus::CellTooTall || wholeOutcome.Status == CaptureStatus::CellTooWide);
      }
      return 0;
    case CaptureStatus::NoCharacters:
      CHECK(outcome.Missing == asked);
      break;
    case CaptureStatus::CellTooTall:
      CHECK(outcome.CellHeight > (request.Cropped ? MaxCroppedSide : SurfaceSize));
      break;
    case CaptureStatus::CellTooWide:
      CHECK(outcome.CellWidth > (request.Cropped ? MaxCroppedSide : SurfaceSize));
      break;
    case CaptureStatus::FontUnavailable:
      CHECK(!outcome.Detail.empty());
      break;
    default:
      std::abort();  // nothing here makes an allocation fail, and the depth is one bit
  }
  CHECK(image == FontImage{});
  return 0;
}
