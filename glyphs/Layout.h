// SPDX-License-Identifier: MIT
#pragma once

#include "FontImage.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The byte layouts a font table is written in. Every layout gives one record
// per code, codes in order, and 32 x W x C bytes for 256 codes; they differ in
// how a record orders its bytes and which pixel each bit holds.
//
// A byte holds 8 pixels of one band: across a vertical strip of 8 columns
// (a row byte) or down a page of 8 rows (a page byte). The record is the grid
// of bands by their positions, bands first (band-major) or positions first.
// Everything below, the offsets, the readers and writers and the text that
// describes a layout, follows from these few facts.
//
// Grey pixels of N bits (2, 4 or 8) go into the layouts that take them, whose
// bytes run across a row: a byte then holds 8 / N pixels, the leftmost in its
// top bits, and a row is W x N / 8 bytes.

enum class FontLayout : std::uint8_t { Strips, Rows, RowsLsb, Pages, PagesMsb, Columns };

struct LayoutSpec {
  FontLayout Id;
  std::string_view Name;  // as the command line spells it
  bool PageBytes;         // a byte runs down 8 rows of one column (else across 8 columns of one row)
  bool BandsFirst;        // the record is band after band (else position after position)
  bool FirstPixelInBit7;  // the leftmost or top pixel of a byte is bit 7 (else bit 0)
  bool TakesGrey;         // holds pixels of 2, 4 and 8 bits as well as of one
  std::string_view Use;   // who takes it, for the help text
};

[[nodiscard]] std::span<const LayoutSpec> Layouts();
[[nodiscard]] const LayoutSpec& LayoutSpecOf(FontLayout layout);
// nullptr for a name that is none of Layouts().
[[nodiscard]] const LayoutSpec* FindLayout(std::string_view name);
// "strips, rows, rows-lsb, pages, pages-msb, columns".
[[nodiscard]] std::string LayoutNames();
// Those that hold pixels of `depth` bits: "rows" for grey.
[[nodiscard]] std::string LayoutNames(int depth);
[[nodiscard]] bool LayoutTakesDepth(FontLayout layout, int depth);

// Page layouts cut the cell into whole pages of 8 rows.
[[nodiscard]] bool LayoutFitsCell(FontLayout layout, int cellWidth, int cellHeight);

// The layout in words, for the C header and --help: how a record is ordered,
// which bit is which pixel, and the offset of a byte, in general
// ("c * (W/8) * C + j * C + k") and for one cell ("c * 32 + j * 16 + k").
// With a depth of grey, a row is "(W/4)", "(W/2)" or "W" bytes.
[[nodiscard]] std::string RecordOrderText(FontLayout layout, int depth = 1);
[[nodiscard]] std::string BitOrderText(FontLayout layout, int depth = 1);
[[nodiscard]] std::string OffsetFormula(FontLayout layout, int depth = 1);
[[nodiscard]] std::string OffsetFormula(FontLayout layout, int cellWidth, int cellHeight, int depth = 1);
// The bytes of a row of W pixels at `depth` bits: "(W/8)", "(W/2)", "W".
[[nodiscard]] std::string RowBytesText(int depth);
// "code c, strip j, row k": what the letters of the formula stand for.
[[nodiscard]] std::string OffsetTerms(FontLayout layout);

// Where one pixel of one code lies in a file of this layout.
struct BitPlace {
  std::size_t Offset = 0;
  int Bit = 0;  // 0 is the least significant
  friend bool operator==(const BitPlace&, const BitPlace&) = default;
};
[[nodiscard]] BitPlace PlaceOfPixel(FontLayout layout, int cellWidth, int cellHeight, int code, int x, int y);

struct PixelPlace {
  int Code = 0;
  int X = 0;
  int Y = 0;
  friend bool operator==(const PixelPlace&, const PixelPlace&) = default;
};
// The inverse: which pixel a bit of the file holds.
[[nodiscard]] PixelPlace PixelOfPlace(FontLayout layout, int cellWidth, int cellHeight, BitPlace place);

// The image's bytes in the layout, one record for each code it holds, its
// pixels image.Depth bits each. The cell must fit the layout (a capture's
// always does) and a grey image needs a layout that takes grey; otherwise
// there are no bytes. A grey pixel above the top value is full ink.
[[nodiscard]] std::vector<std::uint8_t> EncodeLayout(const FontImage& image, FontLayout layout);
// `codes` records of the layout back into pixels of `depth` bits, W x C bytes
// a code, into `pixels`, which holds codes x W x C bytes.
void DecodeLayout(const std::uint8_t* data, int codes, int cellWidth, int cellHeight, FontLayout layout,
                  std::uint8_t* pixels, int depth = 1);
