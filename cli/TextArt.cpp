// SPDX-License-Identifier: MIT
#include "TextArt.h"

#include "Characters.h"

#include <string>

void WriteTextArt(std::ostream& out, const FontImage& image, const CodeSet& codes,
                  const CodePage& codePage) {
  std::string row(static_cast<std::size_t>(image.CellWidth), '.');
  for (int code = 0; code < GlyphCount; ++code) {
    if (!codes.test(static_cast<std::size_t>(code))) continue;
    out << CodeLabel(codePage, code) << '\n';
    const std::uint8_t* pixel = image.Glyph(code);
    for (int y = 0; y < image.CellHeight; ++y) {
      for (char& c : row) c = *pixel++ != 0 ? '#' : '.';
      out << row << '\n';
    }
    out << '\n';
  }
}
