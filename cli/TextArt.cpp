// SPDX-License-Identifier: MIT
#include "TextArt.h"

#include "Characters.h"
#include "FontContainer.h"

#include <string>

namespace {

void WriteGlyph(std::ostream& out, const FontImage& image, int index, std::string& row) {
  const std::uint8_t* pixel = image.Glyph(index);
  for (int y = 0; y < image.CellHeight; ++y) {
    for (char& c : row) c = *pixel++ != 0 ? '#' : '.';
    out << row << '\n';
  }
  out << '\n';
}

}  // namespace

void WriteTextArt(std::ostream& out, const FontImage& image, const CodeSet& codes,
                  const CodePage& codePage) {
  std::string row(static_cast<std::size_t>(image.CellWidth), '.');
  if (!image.CodePoints.empty()) {
    for (int i = 0; i < image.Codes; ++i) {
      out << CodePointLabel(image.CodePoints[static_cast<std::size_t>(i)]) << '\n';
      WriteGlyph(out, image, i, row);
    }
    return;
  }
  for (int code = 0; code < GlyphCount; ++code) {
    if (!codes.test(static_cast<std::size_t>(code))) continue;
    out << CodeLabel(codePage, code) << '\n';
    WriteGlyph(out, image, code, row);
  }
}
