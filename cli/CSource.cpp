/*
 * Turns the bytes of a font file into a C array with a descriptive comment, and makes an array
 * name from a family and style. The formatter takes 256 records in code order, each cut into
 * strips 8 pixels wide, and prints them without changing their order. It trusts the header for the
 * cell size and uses the byte count only as a bound. Both functions build and return plain strings
 * and keep no state.
 */
#include "CSource.h"

#include "Characters.h"
#include "Options.h"

#include <cstdio>

namespace {

// Text that came from outside (face names) must not end the comment early.
std::string CommentSafe(const std::string& text) {
  std::string safe;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The cast matters where char is signed: bytes of UTF-8 above 0x7F would be negative and turn
    // into question marks.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      safe += '?';
    } else if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
      safe += "* ";
    } else {
      safe += c;
    }
  }
  return safe;
}

std::string Decimal(std::size_t n) { return std::to_string(n); }

}  // namespace

std::string FormatCSource(const std::string& arrayName, const CSourceHeader& header,
                          std::span<const std::uint8_t> fontFile) {
  const int w = header.CellWidth;
  const int c = header.CellHeight;
  // The width must be a multiple of 8, or the last columns would be lost. A 16 x 16 cell has 2
  // strips of 16 bytes, a record of 32.
  const std::size_t strips = static_cast<std::size_t>(w / 8);
  const std::size_t stripBytes = static_cast<std::size_t>(c);
  const std::size_t record = strips * stripBytes;

  std::string text;
  text += "/* Font data written by " + std::string(ProgramName) + " " + ProgramVersion + ".\n";
  text += " *\n";
  text += " * Face:   " + CommentSafe(header.Face) + "\n";
  text += " * Size:   " + std::to_string(header.PointSize) + " pt, " + std::to_string(header.PixelSize) +
          " px em at 96 dpi\n";
  text += " * Style:  " + header.Style + "\n";
  text += " * Script: " + header.Script + "\n";
  text += " * Cell:   W x C = " + std::to_string(w) + " x " + std::to_string(c) + " pixels\n";
  text += " * Record: " + Decimal(record) + " bytes ((W/8) x C) for each code 0..255, in code order,\n";
  text += " *         " + Decimal(record * 256) + " bytes in all (32 x W x C)\n";
  text += " * Layout: a record is cut into vertical strips 8 pixels wide, left to right;\n";
  text += " *         a strip gives one byte per row, top to bottom; bit 7 is the\n";
  text += " *         leftmost pixel of the strip, and a 1 bit is ink.\n";
  text += " * Offset: the byte for code c, strip j, row k is at c * (W/8) * C + j * C + k,\n";
  text += " *         here c * " + Decimal(record) + " + j * " + Decimal(stripBytes) + " + k.\n";
  text += " */\n";
  text += "const unsigned char " + arrayName + "[] = {\n";

  char byte[8];
  for (int code = 0; code < 256; ++code) {
    text += "  /* " + CodeLabel(header.Charset, code) + " */\n";
    for (std::size_t strip = 0; strip < strips; ++strip) {
      // In a 16 x 16 cell, code 65 and strip 1 start at 65 * 32 + 16 = 2096.
      const std::size_t start = static_cast<std::size_t>(code) * record + strip * stripBytes;
      // Data shorter than 256 records gives fewer values instead of a read past its end.
      for (std::size_t k = 0; k < stripBytes && start + k < fontFile.size(); ++k) {
        text += k % 16 == 0 ? "  " : " ";
        std::snprintf(byte, sizeof byte, "0x%02X,", fontFile[start + k]);
        text += byte;
        // A line ends after 16 values and at the end of each strip, so no line mixes two strips.
        if (k % 16 == 15 || k + 1 == stripBytes) text += '\n';
      }
    }
  }
  text += "};\n";
  return text;
}

std::string DefaultArrayName(const std::string& family, TFontStyles style, int cellWidth, int cellHeight) {
  std::string words = family;
  if (style.Contains(fsBold)) words += " bold";
  if (style.Contains(fsItalic)) words += " italic";
  std::string name;
  for (char c : words) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      name += c;
    } else if (c >= 'A' && c <= 'Z') {
      name += static_cast<char>(c - 'A' + 'a');
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  if (!name.empty() && name.back() != '_') name += '_';
  // A C name cannot begin with a digit, so "8bit" at 16 x 16 becomes "font_8bit_16x16".
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) name.insert(0, "font_");
  return name + std::to_string(cellWidth) + "x" + std::to_string(cellHeight);
}
