// SPDX-License-Identifier: MIT
#include "TextArt.h"

#include "Characters.h"
#include "FontContainer.h"

#include <string>

#include <array>

namespace {

// One character for each value a pixel of the depth may hold: '.' and '#' at
// one bit; for grey, '.' for background alone, then ':', '+' and '#' for the
// thirds of the top value, so even the faintest ink shows.
std::array<char, 256> Shades(int depth) {
  std::array<char, 256> shades{};
  shades.fill('#');
  shades[0] = '.';
  if (depth == 1) return shades;
  const int top = TopValue(depth);
  constexpr char Levels[] = ".:+#";
  for (int value = 1; value <= top; ++value) shades[static_cast<std::size_t>(value)] = Levels[(value * 3 + top - 1) / top];
  return shades;
}

void WriteGlyph(std::ostream& out, const FontImage& image, int index, const std::array<char, 256>& shades,
                std::string& row) {
  const std::uint8_t* pixel = image.Glyph(index);
  for (int y = 0; y < image.CellHeight; ++y) {
    for (char& c : row) c = shades[*pixel++];
    out << row << '\n';
  }
  out << '\n';
}

}  // namespace

void WriteTextArt(std::ostream& out, const FontImage& image, const CodeSet& codes,
                  const CodePage& codePage) {
  std::string row(static_cast<std::size_t>(image.CellWidth), '.');
  const std::array<char, 256> shades = Shades(IsPixelDepth(image.Depth) ? image.Depth : 1);
  if (!image.CodePoints.empty()) {
    for (int i = 0; i < image.Codes; ++i) {
      out << CodePointLabel(image.CodePoints[static_cast<std::size_t>(i)]) << '\n';
      WriteGlyph(out, image, i, shades, row);
    }
    return;
  }
  for (int code = 0; code < GlyphCount; ++code) {
    if (!codes.test(static_cast<std::size_t>(code))) continue;
    out << CodeLabel(codePage, code) << '\n';
    WriteGlyph(out, image, code, shades, row);
  }
}
