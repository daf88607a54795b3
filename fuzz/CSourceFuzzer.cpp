// SPDX-License-Identifier: MIT
// Arbitrary tables through the C source writer: the cell, the number of codes,
// the layout, the face and script names of its comment, the array name, the
// width table and every pixel come from the input. Read back by our strict
// reader, the array must hold exactly the bytes of the binary file of the same
// table and layout, under the name given, with the advances given; a name is
// used only where the name check takes it, as both programs do.
#include "CArrayReader.h"
#include "CNames.h"
#include "CSource.h"
#include "FontFile.h"
#include "Layout.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class Input {
public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Up to `most` bytes, the count first.
  std::string Text(std::size_t most) {
    const std::size_t length = std::min<std::size_t>(Byte() % (most + 1), size_ - std::min(at_, size_));
    std::string text(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return text;
  }
  [[nodiscard]] bool Done() const { return at_ >= size_; }

private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0;
};

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "C source: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  Input input(data, size);
  FontImage image;
  // Cells of up to three strips or pages of 8 try every way a record is cut
  // into lines; larger ones only make the run slower.
  image.CellWidth = 8 * (1 + input.Byte() % 3);
  image.CellHeight = 1 + input.Byte() % 24;
  const std::span<const LayoutSpec> layouts = Layouts();
  const FontLayout layout = layouts[input.Byte() % layouts.size()].Id;
  // The layouts of pages cut the cell into pages of 8 rows.
  if (!LayoutFitsCell(layout, image.CellWidth, image.CellHeight)) image.CellHeight = (image.CellHeight + 7) / 8 * 8;
  const std::uint8_t flags = input.Byte();
  image.Codes = (flags & 2) != 0 ? 1 + input.Byte() : GlyphCount;
  const bool widths = (flags & 1) != 0;

  CSourceHeader header;
  header.Face = input.Text(48);
  header.Script = input.Text(16);
  header.Style = "regular";
  header.CellWidth = image.CellWidth;
  header.CellHeight = image.CellHeight;
  header.Layout = layout;
  std::string name = input.Text(12);
  if (!ArrayNameFault(name, CArrayFileNames).empty()) name = "font";

  std::vector<int> advances;
  if (widths)
    for (int code = 0; code < GlyphCount; ++code) advances.push_back(input.Byte());
  image.Pixels.assign(static_cast<std::size_t>(image.Codes) * image.GlyphBytes(), 0);
  std::uint8_t bits = 0;
  for (std::size_t i = 0; i < image.Pixels.size() && !input.Done(); ++i) {
    if (i % 8 == 0) bits = input.Byte();
    image.Pixels[i] = (bits >> (i % 8)) & 1;
  }

  const std::vector<std::uint8_t> file = EncodeFontFile(image, layout);
  const std::vector<std::uint8_t> bytes = FormatCSource(name, header, file, advances);
  const std::string source(bytes.begin(), bytes.end());
  CArray array;
  std::string error;
  if (!ReadCArrayStrictly(source, array, error)) Fault(error);
  if (array.Name != name) Fault("the array is named " + array.Name + ", not " + name);
  if (array.Bytes != file) Fault("the array's bytes are not the binary file's");
  if (array.HasWidths != widths || array.Widths != advances) Fault("the width table is not the advances given");
  return 0;
}
