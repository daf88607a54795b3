// SPDX-License-Identifier: MIT
// Arbitrary tables and metrics through every container writer: the cell, the
// number of codes or a set of characters, the baseline, the code page, the
// GFX range, each advance and every pixel come from the input. What each
// writer makes must read back through our strict readers with the same
// pixels and advances; a writer may refuse only what its format cannot hold.
// Grey tables, of 2, 4 or 8 bits a pixel, go to LVGL's font alone, plain
// and compressed: the other containers hold one bit.
#include "CodePage.h"
#include "ContainerCheck.h"
#include "EmbeddedCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  FontImage image;
  image.CellWidth = 1 + data[0] % 80;
  image.CellHeight = 1 + data[1] % 80;
  image.Codes = 1 + data[2];
  image.Baseline = data[3] % (image.CellHeight + 1);
  const std::span<const CharsetInfo> charsets = KnownCharsets();
  FaceDescription face;
  face.Family = "Fuzz";
  face.PixelSize = data[4] % 2 == 0 ? 0 : image.CellHeight;
  face.Encoding = CodePage(charsets[data[4] / 2 % charsets.size()].Charset);
  face.EncodingName = "fuzz";
  int first = data[5] % image.Codes, last = data[6] % image.Codes;
  if (first > last) std::swap(first, last);
  const bool wide = (data[7] & 1) != 0;       // advances up to 510, past GFX's 8 bits
  const bool backwards = (data[7] & 2) != 0;  // from -128, as a damaged face may give
  const bool set = (data[7] & 4) != 0;        // Unicode characters in place of the codes
  image.Depth = 1 << ((data[7] >> 3) & 3);     // 1, 2, 4 or 8 bits a pixel
  std::size_t at = 8;
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  image.Metrics.resize(static_cast<std::size_t>(image.Codes));
  for (GlyphMetrics& m : image.Metrics) m.Advance = (next() - (backwards ? 128 : 0)) * (wide ? 2 : 1);
  // A set's characters ascend in runs and jumps, over the surrogates, up to
  // U+10FFFF; the runs and scattered characters the formats map differently.
  if (set) {
    char32_t cp = next();
    for (int g = 0; g < image.Codes; ++g) {
      if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xE000;
      if (cp > 0x10FFFF) break;
      image.CodePoints.push_back(cp);
      const std::uint8_t step = next();
      cp += step < 192 ? 1u + step % 3u : (step - 191u) * 977u;
    }
    image.Codes = static_cast<int>(image.CodePoints.size());
    image.Metrics.resize(image.CodePoints.size());
    // A GFX span of at most a few hundred characters, from the set's first.
    first = static_cast<int>(image.CodePoints.front());
    last = first;
    for (const char32_t c : image.CodePoints)
      if (c <= static_cast<char32_t>(first) + 300) last = static_cast<int>(c);
  }
  // Pixels from the remaining bits, Depth bits each, then blank. Grey runs
  // long and short alike, as anti-aliased edges and solid strokes do.
  image.Pixels.assign(static_cast<std::size_t>(image.Codes) * image.GlyphBytes(), 0);
  const auto perByte = static_cast<std::size_t>(8 / image.Depth);
  const unsigned top = (1u << image.Depth) - 1;
  std::uint8_t bits = 0;
  for (std::size_t i = 0; i < image.Pixels.size() && at <= size; ++i) {
    if (i % perByte == 0) {
      if (at == size) break;
      bits = next();
    }
    image.Pixels[i] = static_cast<std::uint8_t>((bits >> (i % perByte * static_cast<std::size_t>(image.Depth))) & top);
  }
  for (int code = 0; code < image.Codes; ++code)
    image.Metrics[static_cast<std::size_t>(code)].Ink = InkBoxOf(image.Glyph(code), image.CellWidth, image.CellHeight);

  std::string error;
  if (image.Depth != 1 ? !CheckLvglRoundTrip(image, face, error)
                       : !CheckContainersRoundTrip(image, face, first, last, error)) {
    std::fprintf(stderr, "container round trip: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}
