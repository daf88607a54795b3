// SPDX-License-Identifier: MIT
#include "FontImage.h"

#include <algorithm>

FontImage SnapshotGlyphs(const TGlyphEntry (&table)[GlyphCount]) {
  FontImage image;
  const TGlyphEntry& first = table[0];
  if (first.Data == nullptr || first.Width <= 0 || first.Height <= 0) return image;
  image.CellWidth = first.Width;
  image.CellHeight = first.Height;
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
  if (GlyphsMetrics.Known && image.Codes > 0) {
    image.Baseline = GlyphsMetrics.Baseline;
    image.Metrics.assign(GlyphsMetrics.Codes, GlyphsMetrics.Codes + image.Codes);
  }
  return image;
}
