// SPDX-License-Identifier: MIT
#include "FontImage.h"

#include <algorithm>

// Copies glyph tables into FontImage values and converts those to the cropped form. The table
// overload takes pixels only; the one without arguments calls it on the live table and adds the
// metrics. PixelsMatch tests that the sizes agree, and GlyphInk hides which form an image has.
// CroppedImage relies on both to repack the pixels, after which Glyph no longer finds a glyph.
FontImage SnapshotGlyphs(const TGlyphEntry (&table)[GlyphCount]) {
  FontImage image;
  const TGlyphEntry& first = table[0];
  if (first.Data == nullptr || first.Width <= 0 || first.Height <= 0) return image;
  image.CellWidth = first.Width;
  image.CellHeight = first.Height;
  // Stops at the first entry that is empty or has another cell size; entries after it are ignored.
  while (image.Codes < GlyphCount) {
    const TGlyphEntry& entry = table[image.Codes];
    if (entry.Data == nullptr || entry.Width != image.CellWidth || entry.Height != image.CellHeight) break;
    ++image.Codes;
  }
  image.Pixels.resize(static_cast<std::size_t>(image.Codes) * image.GlyphBytes());
  for (int code = 0; code < image.Codes; ++code)
    std::copy_n(table[code].Data, image.GlyphBytes(), image.Glyph(code));
  return image;
}

FontImage SnapshotGlyphs() {
  FontImage image = SnapshotGlyphs(Glyphs);
  // Copies exactly Codes metrics, which keeps Metrics as long as the glyph list.
  if (GlyphsMetrics.Known && image.Codes > 0) {
    image.Baseline = GlyphsMetrics.Baseline;
    image.InkShift = GlyphsMetrics.InkShift;
    image.Metrics.assign(GlyphsMetrics.Codes, GlyphsMetrics.Codes + image.Codes);
  }
  return image;
}

namespace {

bool InsideCell(const InkBox& ink, int cellWidth, int cellHeight) {
  return ink.Empty() || (ink.Left >= 0 && ink.Top >= 0 && ink.Width <= cellWidth - ink.Left &&
                         ink.Height <= cellHeight - ink.Top);
}

std::size_t InkBytes(const InkBox& ink) {
  return ink.Empty() ? 0 : static_cast<std::size_t>(ink.Width) * static_cast<std::size_t>(ink.Height);
}

}  // namespace

bool FontImage::PixelsMatch() const {
  if (Codes < 0 || CellWidth < 0 || CellHeight < 0) return false;
  const auto codes = static_cast<std::size_t>(Codes);
  if (!Cropped()) {
    const std::size_t cell = GlyphBytes();
    // Dividing avoids the overflow that codes * cell could have, and the test for 0 guards the
    // division.
    return cell == 0 ? Pixels.empty() : Pixels.size() / cell == codes && Pixels.size() % cell == 0;
  }
  // These sizes are tested first because the loop reads InkStarts[i + 1] and Metrics[i].
  if (InkStarts.size() != codes + 1 || Metrics.size() != codes || InkStarts.front() != 0 ||
      InkStarts.back() != Pixels.size())
    return false;
  for (std::size_t i = 0; i < codes; ++i) {
    const InkBox& ink = Metrics[i].Ink;
    // The starts must be known to rise before they are subtracted, or the unsigned difference
    // would wrap.
    if (!InsideCell(ink, CellWidth, CellHeight) || InkStarts[i] > InkStarts[i + 1] ||
        InkStarts[i + 1] - InkStarts[i] != InkBytes(ink))
      return false;
  }
  return true;
}

InkRows FontImage::GlyphInk(int glyph) const {
  const auto i = static_cast<std::size_t>(glyph);
  const InkBox& ink = Metrics[i].Ink;
  if (Cropped()) return {Pixels.data() + InkStarts[i], static_cast<std::size_t>(std::max(ink.Width, 0))};
  const auto width = static_cast<std::size_t>(CellWidth);
  if (ink.Empty()) return {Glyph(glyph), width};
  // In a cell 8 wide, Top 2 and Left 3 start at byte 19.
  return {Glyph(glyph) + static_cast<std::size_t>(ink.Top) * width + static_cast<std::size_t>(ink.Left), width};
}

FontImage CroppedImage(const FontImage& image) {
  if (image.Cropped() || image.Metrics.size() != static_cast<std::size_t>(image.Codes) || !image.PixelsMatch())
    return image;
  // PixelsMatch does not look at the ink boxes of an uncropped image, so they are checked here
  // before rows are read through them. On failure the copy stays uncropped, which callers can tell
  // from Cropped().
  for (const GlyphMetrics& metrics : image.Metrics)
    if (!InsideCell(metrics.Ink, image.CellWidth, image.CellHeight)) return image;
  FontImage cropped = image;
  cropped.Pixels.clear();
  // The first start is 0 and each glyph appends its end: boxes of 6, 0 and 4 bytes give 0, 6, 6,
  // 10.
  cropped.InkStarts.assign(1, 0);
  for (int glyph = 0; glyph < image.Codes; ++glyph) {
    const InkBox& ink = image.Metrics[static_cast<std::size_t>(glyph)].Ink;
    const InkRows rows = image.GlyphInk(glyph);
    for (int y = 0; y < ink.Height && !ink.Empty(); ++y)
      cropped.Pixels.insert(cropped.Pixels.end(), rows.Row(y), rows.Row(y) + ink.Width);
    cropped.InkStarts.push_back(cropped.Pixels.size());
  }
  return cropped;
}
