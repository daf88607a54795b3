#pragma once

#include "Graphics.h"

#include <cstdint>
#include <span>
#include <string>

// The font file as C source: one const unsigned char array, a comment at the
// top describing the choice and the layout, and a comment on every record.

struct CSourceHeader {
  std::string Face;    // family and style name as resolved
  int PointSize = 0;
  int PixelSize = 0;   // em size in pixels
  std::string Style;   // "regular", "bold underline", ...
  std::string Script;  // the --script key
  TFontCharset Charset = DEFAULT_CHARSET;
  int CellWidth = 0;
  int CellHeight = 0;
};

[[nodiscard]] std::string FormatCSource(const std::string& arrayName, const CSourceHeader& header,
                                        std::span<const std::uint8_t> fontFile);

// "dejavu_sans_bold_16x16": the family and style in lower case, then the cell.
[[nodiscard]] std::string DefaultArrayName(const std::string& family, TFontStyles style, int cellWidth,
                                           int cellHeight);
