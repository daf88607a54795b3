// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A strict reader of our u8x8 fonts, written from the published definition of
// u8x8's font format: the array out of the C header, its four-byte header and
// exactly the tiles it announces, and a glyph put together from its tiles the
// way u8x8 draws them.

struct U8x8Font {
  std::vector<std::uint8_t> Data;  // the whole array
  int First = 0, Last = 0, Across = 0, Down = 0;
};

// `name` is the array's.
[[nodiscard]] bool ReadU8x8Strictly(std::string_view source, const std::string& name, U8x8Font& font,
                                    std::string& error);

// The pixels u8x8 draws for a code, Across x 8 by Down x 8, row after row,
// 1 = ink: its tiles left to right and top to bottom, each byte a column of a
// tile with the top pixel in bit 0; blank for a code outside First..Last.
[[nodiscard]] std::vector<std::uint8_t> U8x8Glyph(const U8x8Font& font, int code);
