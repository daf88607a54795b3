// SPDX-License-Identifier: MIT
#include "U8x8Reader.h"

#include "CScan.h"

namespace {

bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

}  // namespace

bool ReadU8x8Strictly(std::string_view source, const std::string& name, U8x8Font& font, std::string& error) {
  font = U8x8Font{};
  error.clear();
  const std::string text = WithoutCommentsAndDirectives(source);
  // "const uint8_t name[SIZE] TARNBY_U8X8_SECTION("name") = {...};"
  const std::string opening = "const uint8_t " + name + "[";
  const std::size_t at = text.find(opening);
  const std::size_t close = at == std::string::npos ? at : text.find(']', at);
  long size = 0;
  if (close == std::string::npos ||
      !CInteger(std::string_view(text).substr(at + opening.size(), close - at - opening.size()), size))
    return Fail(error, "no array with a size");
  std::vector<long> bytes;
  if (!ParseIntegers(text, opening + std::to_string(size) + "] TARNBY_U8X8_SECTION(\"" + name + "\")", 0, 255, bytes, error))
    return false;
  font.Data.assign(bytes.begin(), bytes.end());
  if (static_cast<long>(font.Data.size()) != size) return Fail(error, "the array's size is not its elements'");
  if (font.Data.size() < 4) return Fail(error, "shorter than a header");
  font.First = font.Data[0];
  font.Last = font.Data[1];
  font.Across = font.Data[2];
  font.Down = font.Data[3];
  if (font.First > font.Last) return Fail(error, "the first code is past the last");
  if (font.Across == 0 || font.Down == 0 || font.Across * font.Down > 255) return Fail(error, "a count of tiles out of range");
  const std::size_t glyphs = static_cast<std::size_t>(font.Last - font.First + 1);
  const std::size_t tiles = glyphs * static_cast<std::size_t>(font.Across * font.Down);
  if (font.Data.size() != 4 + tiles * 8) return Fail(error, "other than the tiles the header announces");
  if (tiles * 8 + 3 > 0xFFFF) return Fail(error, "tiles past what u8x8's 16-bit offsets reach");
  return true;
}

std::vector<std::uint8_t> U8x8Glyph(const U8x8Font& font, int code) {
  const int width = font.Across * 8;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * font.Down * 8), 0);
  if (code < font.First || code > font.Last) return pixels;
  for (int tile = 0; tile < font.Across * font.Down; ++tile) {
    // As u8x8 computes it, in 16 bits.
    const auto offset = static_cast<std::uint16_t>(
        ((code - font.First) * font.Across * font.Down + tile) * 8 + 4);
    for (int column = 0; column < 8; ++column) {
      const std::uint8_t byte = font.Data[static_cast<std::uint16_t>(offset + column)];
      for (int bit = 0; bit < 8; ++bit) {
        const int x = tile % font.Across * 8 + column, y = tile / font.Across * 8 + bit;
        pixels[static_cast<std::size_t>(y * width + x)] = (byte >> bit) & 1;
      }
    }
  }
  return pixels;
}
