// SPDX-License-Identifier: MIT
#include "Preview.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// The sheet's colours by index: a glyph pixel's value v from 0 (background,
// white) to the top value (full ink, black) in even steps of grey, then the
// grid and the codes left out. At one bit that is white, black, grid and
// omitted. A palette holds them up to 4 bits; 8 bits need more than its 256
// entries and are written as RGB.
struct SheetColours {
  int Top = 1;
  [[nodiscard]] int Grid() const { return Top + 1; }
  [[nodiscard]] int Omitted() const { return Top + 2; }
  [[nodiscard]] int Count() const { return Top + 3; }
  [[nodiscard]] bool Palette() const { return Count() <= 256; }
  [[nodiscard]] png_color Colour(int index) const {
    if (index == Grid()) return {PreviewGrid[0], PreviewGrid[1], PreviewGrid[2]};
    if (index == Omitted()) return {PreviewOmitted[0], PreviewOmitted[1], PreviewOmitted[2]};
    const auto level = static_cast<png_byte>(255 - (index * 255 + Top / 2) / Top);
    return {level, level, level};
  }
};

SheetColours ColoursOf(const FontImage& image) { return {TopValue(IsPixelDepth(image.Depth) ? image.Depth : 1)}; }

struct PngSink {
  std::vector<std::uint8_t>* Bytes = nullptr;
  char Error[160] = {};
};

void WriteToSink(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  bool outOfMemory = false;
  try {
    sink->Bytes->insert(sink->Bytes->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  // Leave the handler before jumping out through libpng.
  if (outOfMemory) png_error(png, "out of memory");
}

void FlushSink(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  std::snprintf(sink->Error, sizeof sink->Error, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

constexpr int SheetColumns = 16;

int RowsFor(int glyphs) { return (glyphs + SheetColumns - 1) / SheetColumns; }

// A set's glyphs, or the 256 codes.
int SheetRows(const FontImage& image) { return RowsFor(image.CodePoints.empty() ? GlyphCount : image.Codes); }

// Only trivially destructible locals live here: libpng leaves by longjmp.
bool WriteSheet(png_structp png, png_infop info, const FontImage& image, const CodeSet& codes, int scale,
                std::vector<std::uint8_t>& row) {
  if (setjmp(png_jmpbuf(png))) return false;

  const bool set = !image.CodePoints.empty();
  const int cellWidth = image.CellWidth * scale + 1;
  const int cellHeight = image.CellHeight * scale + 1;
  const int width = SheetColumns * cellWidth + 1;
  const int height = SheetRows(image) * cellHeight + 1;
  const SheetColours colours = ColoursOf(image);
  const int top = colours.Top;
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colours.Palette() ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  if (colours.Palette()) {
    for (int i = 0; i < colours.Count(); ++i) palette[i] = colours.Colour(i);
    png_set_PLTE(png, info, palette, colours.Count());
  }
  png_write_info(png, info);
  // Each sheet pixel's colour index, then (for RGB) its colour in place.
  const auto put = [&](int x, int index) {
    if (colours.Palette()) {
      row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(index);
      return;
    }
    const png_color colour = colours.Colour(index);
    std::uint8_t* at = row.data() + static_cast<std::size_t>(x) * 3;
    at[0] = colour.red, at[1] = colour.green, at[2] = colour.blue;
  };

  for (int y = 0; y < height; ++y) {
    const int sheetRow = y / cellHeight;
    const int inCell = y % cellHeight;
    if (inCell == 0) {
      for (int x = 0; x < width; ++x) put(x, colours.Grid());
    } else {
      const int glyphRow = (inCell - 1) / scale;
      for (int x = 0; x < width; ++x) {
        const int inCellX = x % cellWidth;
        int index = colours.Grid();
        if (inCellX != 0) {
          const int code = sheetRow * SheetColumns + x / cellWidth;
          if (set ? code >= image.Codes : !codes.test(static_cast<std::size_t>(code))) {
            index = colours.Omitted();
          } else {
            const int glyphColumn = (inCellX - 1) / scale;
            // Any value past the top is full ink, as at one bit any nonzero one.
            index = std::min<int>(image.Glyph(code)[glyphRow * image.CellWidth + glyphColumn], top);
          }
        }
        put(x, index);
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

PreviewSize PreviewSizeOf(int cellWidth, int cellHeight, int scale, int glyphs) {
  const auto side = [scale](int cells, int cell) { return cells * (static_cast<long long>(cell) * scale + 1) + 1; };
  return {side(SheetColumns, cellWidth), side(RowsFor(glyphs), cellHeight)};
}

PreviewSize PreviewSizeOf(const FontImage& image, int scale) {
  return PreviewSizeOf(image.CellWidth, image.CellHeight, scale, image.CodePoints.empty() ? GlyphCount : image.Codes);
}

bool EncodePreview(const FontImage& image, const CodeSet& codes, int scale, std::vector<std::uint8_t>& png,
                   std::string& error) {
  png.clear();
  if (!PreviewSizeOf(image, scale).Fits()) {
    error = "the sheet would be more than " + std::to_string(MaxPreviewSide) + " pixels on a side";
    return false;
  }
  const std::size_t sheetWidth = static_cast<std::size_t>(SheetColumns * (image.CellWidth * scale + 1) + 1);
  std::vector<std::uint8_t> row(sheetWidth * (ColoursOf(image).Palette() ? 1 : 3));
  PngSink sink;
  sink.Bytes = &png;
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  if (writer == nullptr) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(writer);
  if (info == nullptr) {
    png_destroy_write_struct(&writer, nullptr);
    error = "out of memory";
    return false;
  }
  png_set_write_fn(writer, &sink, WriteToSink, FlushSink);
  const bool written = WriteSheet(writer, info, image, codes, scale, row);
  png_destroy_write_struct(&writer, &info);
  if (!written) {
    error = sink.Error[0] != '\0' ? sink.Error : "could not encode the preview";
    png.clear();
  }
  return written;
}
